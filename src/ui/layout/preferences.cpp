#include "ui/layout/preferences.h"
#include "ui/render/damage.h"

#include <algorithm>

namespace tovik::ui {

int nextPreferenceId()
{
    static std::atomic<int> counter{1};
    return counter++;
}

void PreferenceValues::add(int key, std::any value, const std::function<void(std::any&, const std::any&)>& reduce)
{
    auto it = entries.find(key);
    if (it == entries.end())
        entries.emplace(key, Entry{std::move(value), reduce});
    else
        it->second.reduce(it->second.value, value);
}

namespace {

void collect(const Placed& p, PreferenceValues& out)
{
    for (const Placed& c : p.children)
        collect(c, out);
    p.node->preferences(out, p);
}

class PreferenceNode final : public ModifierNode {
public:
    PreferenceNode(View child, int key, std::function<std::any(const Placed&)> value,
                   std::function<void(std::any&, const std::any&)> reduce, bool nothing)
        : ModifierNode(std::move(child)), m_key(key), m_value(std::move(value)), m_reduce(std::move(reduce)), m_nothing(nothing)
    {
    }
    void preferences(PreferenceValues& values, const Placed& self) const override
    {
        values.add(m_key, m_value(self), m_reduce);
    }
    int key() const { return m_key; }
    bool passesNothing() const { return m_nothing; }

private:
    int m_key;
    std::function<std::any(const Placed&)> m_value;
    std::function<void(std::any&, const std::any&)> m_reduce;
    bool m_nothing;
};

class PreferenceReaderNode final : public ModifierNode {
public:
    PreferenceReaderNode(View child, std::function<std::any(const Placed&)> read,
                         std::function<View(const std::any&)> overlay, bool behind,
                         std::function<void(const std::any&)> changed,
                         std::function<bool(const std::any&, const std::any&)> equal, int key)
        : ModifierNode(std::move(child))
        , m_read(std::move(read))
        , m_overlay(std::move(overlay))
        , m_behind(behind)
        , m_changed(std::move(changed))
        , m_equal(std::move(equal))
        , m_key(key)
    {
    }
    int key() const { return m_key; }

    void place(Placed& self, const LayoutContext& ctx) const override
    {
        Placed& primary = ctx.placeChild(self, m_child, 0, self.frame, self.proposal);
        const std::any value = m_read(primary);
        if (m_overlay) {
            ctx.inStack(std::nullopt).placeChild(self, m_overlay(value), 1, self.frame);
            if (m_behind)
                std::swap(self.children[0], self.children[1]);
        }
        if (m_changed) {
            // Reported on first layout and whenever the value differs from the last one
            // (every layout for values that cannot be compared).
            auto& last = ctx.runtime().state<std::optional<std::any>>(self.id + QStringLiteral("#preference"), std::nullopt);
            if (!last || !m_equal || !m_equal(*last, value)) {
                last = value;
                ctx.runtime().afterLayout([f = m_changed, value] { f(value); });
            }
        }
    }

private:
    std::function<std::any(const Placed&)> m_read;
    std::function<View(const std::any&)> m_overlay;
    bool m_behind;
    std::function<void(const std::any&)> m_changed;
    std::function<bool(const std::any&, const std::any&)> m_equal;
    int m_key;
};

class GeometryReaderNode final : public Node {
public:
    explicit GeometryReaderNode(std::function<View(const GeometryProxy&)> content) : m_content(std::move(content)) {}
    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override
    {
        return p.replacingUnspecified(10);
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        const View content = m_content(GeometryProxy{self.frame.size(), self.frame});
        const QSizeF s = ctx.size(content, 0, ProposedSize::of(self.frame.size()));
        ctx.inStack(std::nullopt).placeChild(self, content, 0, QRectF(self.frame.topLeft(), s));
    }

private:
    std::function<View(const GeometryProxy&)> m_content;
};

// They draw nothing themselves.
const damage::Register<PreferenceNode> kPreferenceNode{damage::Kind{}};
const damage::Register<PreferenceReaderNode> kPreferenceReaderNode{damage::Kind{}};
const damage::Register<GeometryReaderNode> kGeometryReaderNode{damage::Kind{}};

} // namespace

std::vector<int> preferenceKeysIn(const Placed& subtree)
{
    std::vector<int> keys;
    const std::function<void(const Placed&)> walk = [&](const Placed& p) {
        if (const auto* setter = dynamic_cast<const PreferenceNode*>(p.node.get()))
            if (!setter->passesNothing() && std::find(keys.begin(), keys.end(), setter->key()) == keys.end())
                keys.push_back(setter->key());
        for (const Placed& c : p.children)
            walk(c);
    };
    walk(subtree);
    return keys;
}

bool readsPreferences(const Node& node, const std::vector<int>& keys)
{
    const auto* reader = dynamic_cast<const PreferenceReaderNode*>(&node);
    return reader && (reader->key() == 0 || std::find(keys.begin(), keys.end(), reader->key()) != keys.end());
}

PreferenceValues collectPreferences(const Placed& subtree)
{
    PreferenceValues values;
    collect(subtree, values);
    return values;
}

View preferenceView(const View& child, int key, std::function<std::any(const Placed&)> value,
                    std::function<void(std::any&, const std::any&)> reduce, bool nothing)
{
    return View(std::make_shared<PreferenceNode>(child, key, std::move(value), std::move(reduce), nothing));
}

View preferenceReader(const View& child, std::function<std::any(const Placed&)> read,
                      std::function<View(const std::any&)> overlay, bool behind,
                      std::function<void(const std::any&)> changed,
                      std::function<bool(const std::any&, const std::any&)> equal, int key)
{
    return View(std::make_shared<PreferenceReaderNode>(child, std::move(read), std::move(overlay), behind,
                                                       std::move(changed), std::move(equal), key));
}

View GeometryReader(std::function<View(const GeometryProxy&)> content)
{
    return View(std::make_shared<GeometryReaderNode>(std::move(content)));
}

} // namespace tovik::ui
