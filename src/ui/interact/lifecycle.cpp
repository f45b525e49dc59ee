#include "ui/interact/controls.h"
#include "ui/view/lazy.h"
#include "ui/view/runtime.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// Which action a view carries, by the type of its callable: the same code builds the same
// type on every pass, while content swapped in under the same identity (a card whose page
// changes) brings the action of other code, and so counts as another view that appears.
QString actionKind(const std::function<void()>& action)
{
    return QString::number(qulonglong(action.target_type().hash_code()), 36);
}

class AppearNode final : public ModifierNode {
public:
    AppearNode(View child, std::function<void()> appear, std::function<void()> disappear)
        : ModifierNode(std::move(child))
        , m_appear(std::move(appear))
        , m_disappear(std::move(disappear))
        , m_key(QStringLiteral("#appear.") + actionKind(m_appear ? m_appear : m_disappear))
    {
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        Runtime& rt = ctx.runtime();
        const QString key = self.id + m_key;
        if (m_appear && !rt.seenBefore(key))
            rt.afterLayout(m_appear);
        rt.markSeen(key);
        if (m_disappear)
            rt.disappearHandlers()[key] = m_disappear;
    }

private:
    std::function<void()> m_appear, m_disappear;
    QString m_key;
};

class ChangeNode final : public ModifierNode {
public:
    ChangeNode(View child, QVariant value, std::function<void(const QVariant&)> action)
        : ModifierNode(std::move(child)), m_value(std::move(value)), m_action(std::move(action))
    {
    }
    void place(Placed& self, const LayoutContext& ctx) const override
    {
        ModifierNode::place(self, ctx);
        QVariant& last = ctx.runtime().state<QVariant>(self.id + QStringLiteral("#change"), m_value);
        // Not on first show: only a change of the value runs the action.
        if (last != m_value) {
            last = m_value;
            ctx.runtime().afterLayout([action = m_action, v = m_value] { action(v); });
        }
    }

private:
    QVariant m_value;
    std::function<void(const QVariant&)> m_action;
};

// They draw nothing themselves.
const damage::Register<AppearNode> kAppearNode{damage::Kind{}};
const damage::Register<ChangeNode> kChangeNode{damage::Kind{}};

} // namespace

const EnvironmentKey<std::function<void()>>& submitActionKey()
{
    static const EnvironmentKey<std::function<void()>> key;
    return key;
}

View View::onAppear(std::function<void()> action) const
{
    return View(std::make_shared<AppearNode>(*this, std::move(action), nullptr));
}

View View::onDisappear(std::function<void()> action) const
{
    return View(std::make_shared<AppearNode>(*this, nullptr, std::move(action)));
}

View View::onChange(const QVariant& value, std::function<void(const QVariant&)> action) const
{
    return View(std::make_shared<ChangeNode>(*this, value, std::move(action)));
}

View View::onSubmit(std::function<void()> action) const
{
    return transformEnvironment([action = std::move(action)](Environment& e) { e.set(submitActionKey(), action); });
}

} // namespace tovik::ui
