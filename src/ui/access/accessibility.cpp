#include "ui/access/accessibility.h"

#include <array>

#include "ui/draw/shape.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

class AccessibilityNodeModifier final : public ModifierNode {
public:
    AccessibilityNodeModifier(View child, std::function<void(AccessibilityInfo&)> fill)
        : ModifierNode(std::move(child)), m_fill(std::move(fill))
    {
    }
    void accessibility(AccessibilityInfo& info) const override { m_fill(info); }

private:
    std::function<void(AccessibilityInfo&)> m_fill;
};

View withInfo(const View& v, std::function<void(AccessibilityInfo&)> fill)
{
    return View(std::make_shared<AccessibilityNodeModifier>(v, std::move(fill)));
}

QString roleFor(Trait traits)
{
    static const std::array<std::pair<Trait, const char16_t*>, 6> table = {{
        {Trait::IsToggle, u"switch"},
        {Trait::Button, u"button"},
        {Trait::Link, u"link"},
        {Trait::Header, u"heading"},
        {Trait::Image, u"image"},
        {Trait::StaticText, u"text"},
    }};
    for (const auto& [trait, role] : table)
        if (hasTrait(traits, trait))
            return QString::fromUtf16(role);
    return QStringLiteral("group");
}

bool hasInfo(const AccessibilityInfo& i)
{
    return i.label || i.value || i.identifier || i.traits != Trait::None || i.children;
}

// Modifier chains of one view are read outermost first; inner ones fill the gaps.
AccessibilityInfo gather(const Placed*& node)
{
    AccessibilityInfo info;
    while (true) {
        AccessibilityInfo here;
        node->node->accessibility(here);
        if (here.hidden)
            info.hidden = true;
        if (!info.label)
            info.label = here.label;
        if (!info.value)
            info.value = here.value;
        if (!info.identifier)
            info.identifier = here.identifier;
        if (!info.children)
            info.children = here.children;
        info.traits = info.traits | here.traits;
        // A view's modifiers (and lazily built bodies) wrap exactly one child.
        const bool wrapper = node->children.size() == 1 && node->children.front().frame == node->frame;
        if (!wrapper)
            break;
        node = &node->children.front();
    }
    return info;
}

void collect(const Placed& p, std::vector<AccessibilityNode>& out);

QString joinedLabels(const std::vector<AccessibilityNode>& nodes)
{
    QStringList parts;
    for (const AccessibilityNode& n : nodes) {
        if (!n.label.isEmpty())
            parts << n.label;
        const QString inner = joinedLabels(n.children);
        if (!inner.isEmpty() && n.label.isEmpty())
            parts << inner;
    }
    return parts.join(QStringLiteral(", "));
}

void collect(const Placed& p, std::vector<AccessibilityNode>& out)
{
    const Placed* inner = &p;
    AccessibilityInfo info = gather(inner);
    if (info.hidden)
        return;
    std::vector<AccessibilityNode> children;
    const std::optional<AccessibilityChildren> mode = info.children;
    if (mode != AccessibilityChildren::Ignore)
        for (const Placed& c : inner->children)
            collect(c, children);
    if (!hasInfo(info)) {
        out.insert(out.end(), std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
        return;
    }
    AccessibilityNode node;
    node.traits = info.traits;
    node.role = roleFor(info.traits);
    node.label = info.label.value_or(QString());
    node.value = info.value.value_or(QString());
    node.identifier = info.identifier.value_or(QString());
    node.frame = p.frame;
    if (mode == AccessibilityChildren::Combine) {
        if (node.label.isEmpty())
            node.label = joinedLabels(children);
    } else if (mode != AccessibilityChildren::Ignore) {
        // A button is read by its label's text; a container asked to contain keeps its children.
        if (mode != AccessibilityChildren::Contain && node.label.isEmpty() && !children.empty() && info.traits != Trait::None)
            node.label = joinedLabels(children);
        else
            node.children = std::move(children);
    }
    out.push_back(std::move(node));
}

// Draws nothing itself.
const damage::Register<AccessibilityNodeModifier> kAccessibilityNodeModifier{damage::Kind{}};

} // namespace

AccessibilityNode accessibilityTree(const Placed& root)
{
    AccessibilityNode tree;
    tree.role = QStringLiteral("window");
    tree.frame = root.frame;
    collect(root, tree.children);
    return tree;
}

const AccessibilityNode* findAccessible(const AccessibilityNode& root, const QString& key)
{
    if (root.label == key || (!root.identifier.isEmpty() && root.identifier == key))
        return &root;
    for (const AccessibilityNode& c : root.children)
        if (const AccessibilityNode* hit = findAccessible(c, key))
            return hit;
    return nullptr;
}

View View::accessibilityLabel(const QString& label) const
{
    return withInfo(*this, [label](AccessibilityInfo& i) { i.label = label; });
}

View View::accessibilityValue(const QString& value) const
{
    return withInfo(*this, [value](AccessibilityInfo& i) { i.value = value; });
}

View View::accessibilityIdentifier(const QString& identifier) const
{
    return withInfo(*this, [identifier](AccessibilityInfo& i) { i.identifier = identifier; });
}

View View::accessibilityAddTraits(Trait traits) const
{
    return withInfo(*this, [traits](AccessibilityInfo& i) { i.traits = i.traits | traits; });
}

View View::accessibilityElement(AccessibilityChildren children) const
{
    return withInfo(*this, [children](AccessibilityInfo& i) { i.children = children; });
}

View View::accessibilityHidden(bool hidden) const
{
    return withInfo(*this, [hidden](AccessibilityInfo& i) { i.hidden = hidden; });
}

} // namespace tovik::ui
