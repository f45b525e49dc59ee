#include "app/components/floating_layer.h"


#include "app/components/hover_menu.h"
#include "app/design/menu_layer.h"
#include "ui/host/view_host.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;

std::optional<QRect> ScreenAnchor::screenRect() const
{
    if (!host || !host->isVisible())
        return std::nullopt;
    return QRect(host->mapToGlobal(frame.topLeft().toPoint()), frame.size().toSize());
}

QWidget* ScreenAnchor::window() const
{
    return host && host->isVisible() ? host->window() : nullptr;
}

View AnchorReader(View content, AnchorPtr anchor)
{
    return Lazy([content, anchor](const LayoutContext& ctx) {
        const Runtime* rt = &ctx.runtime();
        return content.readFrame([anchor, rt](const QRectF& frame) {
            anchor->frame = frame;
            if (!anchor->host)
                anchor->host = ViewHost::of(rt);
        });
    });
}

View WithAnchor(std::function<View(const AnchorPtr&)> body)
{
    return Lazy([body](const LayoutContext& ctx) {
        auto& slot = ctx.runtime().state<AnchorPtr>(ctx.identity() + QStringLiteral("#anchor"), nullptr);
        if (!slot)
            slot = std::make_shared<ScreenAnchor>();
        return body(slot);
    });
}

FloatingLayer& FloatingLayer::tooltip()
{
    static auto* layer = new FloatingLayer(false); // lives as long as the application
    return *layer;
}

FloatingLayer& FloatingLayer::menu()
{
    static auto* layer = new FloatingLayer(true);
    return *layer;
}

QPoint FloatingLayer::tooltipOrigin(const QRect& anchor, const QSize& panel)
{
    const double midX = anchor.x() + anchor.width() / 2.0;
    return {int(std::lround(midX - panel.width() / 2.0)), anchor.y() - 8 + pad - panel.height()};
}

QPoint FloatingLayer::menuOrigin(const QRect& anchor, const QSize& panel)
{
    return design::MenuLayer::origin(anchor, panel - QSize(2 * pad, 2 * pad));
}

QPoint FloatingLayer::tipOrigin(const QPoint& contentTopLeft)
{
    return contentTopLeft - QPoint(pad, pad);
}

FloatingPanel* FloatingLayer::panel() const
{
    return m_interactive ? design::MenuLayer::menu().panel() : m_panel.data();
}

void FloatingLayer::present(View view, QWidget* parent, const std::function<QPoint(const QSize&)>& origin)
{
    const View padded = view.fixedSize().padding(pad).colorScheme(ColorScheme::Dark);
    auto* panel = new FloatingPanel([padded] { return padded; }, parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setClickThrough(!m_interactive);
    panel->fitToContent();
    panel->move(origin(panel->size()));
    panel->show();
    m_panel = panel;
}

void FloatingLayer::showLater(double delay, const AnchorPtr& anchor, std::function<void(const QRect&, QWidget*)> show)
{
    close();
    m_owner = anchor;
    const std::weak_ptr<ScreenAnchor> weak = anchor;
    const QPointer<FloatingLayer> self(this);
    m_pending = MainTimer::once(delay, [self, weak, show] {
        const AnchorPtr a = weak.lock();
        if (!self || !a)
            return;
        self->m_pending = {};
        const std::optional<QRect> rect = a->screenRect();
        if (rect)
            show(*rect, a->window());
    });
}

void FloatingLayer::showTooltip(const QString& text, const AnchorPtr& anchor)
{
    showLater(tooltipDelay, anchor, [this, text](const QRect& a, QWidget* parent) {
        present(CalmTooltip(text), parent, [a](const QSize& panel) { return tooltipOrigin(a, panel); });
    });
}

void FloatingLayer::showTip(View view, const AnchorPtr& anchor, double delay,
                            std::function<QPoint(const QRect&, const QSize&)> origin)
{
    showLater(delay, anchor, [this, view, origin](const QRect& a, QWidget* parent) {
        present(view, parent, [a, origin](const QSize& panel) {
            return tipOrigin(origin(a, panel - QSize(2 * pad, 2 * pad)));
        });
    });
}

void FloatingLayer::showMenu(View view, const AnchorPtr& anchor, std::function<void()> onClose)
{
    close();
    const std::optional<QRect> rect = anchor ? anchor->screenRect() : std::nullopt;
    if (!rect) {
        if (onClose)
            onClose();
        return;
    }
    m_owner = anchor;
    // The application's one menu layer, shared with the settings drop-downs: it closes on
    // Escape (consumed), a click in another window (passed on) and the window losing the keyboard.
    const std::weak_ptr<ScreenAnchor> weak = anchor;
    design::MenuLayer::menu().show(view, anchor->window(), *rect, [this, weak, onClose] {
        if (m_owner.lock() == weak.lock())
            m_owner.reset();
        if (onClose)
            onClose();
    });
}

void FloatingLayer::close(const AnchorPtr& owner)
{
    if (owner && m_owner.lock() != owner)
        return;
    m_pending.invalidate();
    m_pending = {};
    if (m_interactive) {
        m_owner.reset();
        design::MenuLayer::menu().close();
        return;
    }
    if (m_panel)
        m_panel->close();
    m_panel = nullptr;
    m_owner.reset();
}

} // namespace tovik::components
