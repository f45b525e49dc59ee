#include "ui/access/accessibility.h"
#include "ui/draw/shape.h"
#include "ui/interact/handlers.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

// A modifier that only adds handlers; the hit area stays that of its content.
class HandlerNode final : public ModifierNode {
public:
    HandlerNode(View child, std::function<void(Handlers&)> fill) : ModifierNode(std::move(child)), m_fill(std::move(fill)) {}
    void handlers(Handlers& h) const override { m_fill(h); }

private:
    std::function<void(Handlers&)> m_fill;
};

class ContentShapeNode final : public ModifierNode {
public:
    ContentShapeNode(View child, Shape shape) : ModifierNode(std::move(child)), m_shape(std::move(shape)) {}
    // The shape is the whole hit area: inside it the view is hit, outside nothing of it is.
    bool containsPoint(const Placed& self, const QPointF& p) const override { return m_shape.path(self.frame).contains(p); }
    std::optional<QPainterPath> hitClip(const Placed& self) const override { return m_shape.path(self.frame); }

private:
    Shape m_shape;
};

class HitTestingNode final : public ModifierNode {
public:
    HitTestingNode(View child, bool enabled) : ModifierNode(std::move(child)), m_enabled(enabled) {}
    bool allowsHitTesting() const override { return m_enabled; }

private:
    bool m_enabled;
};

// A tip: the host shows it, and the element it stands in is described by it.
class HelpNode final : public ModifierNode {
public:
    HelpNode(View child, QString text) : ModifierNode(std::move(child)), m_text(std::move(text)) {}
    void handlers(Handlers& h) const override { h.help = m_text; }
    void accessibility(AccessibilityInfo& info) const override
    {
        if (!info.hint)
            info.hint = m_text;
    }

private:
    QString m_text;
};

View withHandlers(const View& v, std::function<void(Handlers&)> fill)
{
    return View(std::make_shared<HandlerNode>(v, std::move(fill)));
}

// They draw nothing themselves.
const damage::Register<HandlerNode> kHandlerNode{damage::Kind{}};
const damage::Register<ContentShapeNode> kContentShapeNode{damage::Kind{}};
const damage::Register<HitTestingNode> kHitTestingNode{damage::Kind{}};
const damage::Register<HelpNode> kHelpNode{damage::Kind{}};

} // namespace

View View::onTapGesture(std::function<void()> action, int count) const
{
    return withHandlers(*this, [action = std::move(action), count](Handlers& h) {
        (count >= 2 ? h.doubleTap : h.tap) = action;
    });
}

View View::onHover(std::function<void(bool)> action) const
{
    return withHandlers(*this, [action = std::move(action)](Handlers& h) { h.hover = action; });
}

View View::onPressingChanged(std::function<void(bool)> action) const
{
    return withHandlers(*this, [action = std::move(action)](Handlers& h) { h.pressing = action; });
}

View View::onDrag(std::function<void(const DragValue&)> changed, std::function<void(const DragValue&)> ended,
                  double minimumDistance) const
{
    return withHandlers(*this, [changed = std::move(changed), ended = std::move(ended), minimumDistance](Handlers& h) {
        h.dragChanged = changed;
        h.dragEnded = ended;
        h.dragMinimum = minimumDistance;
    });
}

View View::onScrollWheel(std::function<void(QPointF)> action) const
{
    return withHandlers(*this, [action = std::move(action)](Handlers& h) { h.scroll = action; });
}

View View::help(const QString& tooltip) const
{
    return View(std::make_shared<HelpNode>(*this, tooltip));
}

View View::keyboardShortcut(KeyPress key, std::function<void()> action) const
{
    return withHandlers(*this, [key, action = std::move(action)](Handlers& h) { h.shortcuts.push_back({key, action}); });
}

View View::onExitCommand(std::function<void()> action) const
{
    return withHandlers(*this, [action = std::move(action)](Handlers& h) { h.exitCommand = action; });
}

View View::onDropFiles(std::function<bool(const QStringList&)> action, std::function<void(bool)> targeted) const
{
    return withHandlers(*this, [action = std::move(action), targeted = std::move(targeted)](Handlers& h) {
        h.drop = action;
        h.dropTargeted = targeted;
    });
}

View View::contentShape(const Shape& shape) const
{
    return View(std::make_shared<ContentShapeNode>(*this, shape));
}

View View::allowsHitTesting(bool enabled) const
{
    return View(std::make_shared<HitTestingNode>(*this, enabled));
}

} // namespace tovik::ui
