#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

#include "core/concurrency/main_timer.h"
#include "ui/host/panels.h"
#include "ui/view/view.h"

namespace tovik::components {

// Where a view that anchors floating content sits: its host and its frame in the host's
// root. Filled by AnchorReader after every layout; the layers keep anchors weakly.
class ScreenAnchor {
public:
    QPointer<ui::ViewHost> host;
    QRectF frame;

    // The anchor's rectangle on the screen; none while it is in no visible window.
    std::optional<QRect> screenRect() const;
    QWidget* window() const;
};
using AnchorPtr = std::shared_ptr<ScreenAnchor>;

// Records where the view is into the anchor (leave it out of offscreen renders).
ui::View AnchorReader(ui::View content, AnchorPtr anchor);
// An anchor kept by the view's identity for as long as the view lives.
ui::View WithAnchor(std::function<ui::View(const AnchorPtr&)> body);

// One floating surface at a time next to an anchor: the tooltip layer (tooltips and
// tips; the panel lets every mouse event through) or the menu layer (interactive
// menus, until dismissed). The panel is a child window of the anchor's window, so it
// can reach past the window's edges; it is not kept inside the screen.
class FloatingLayer final : public QObject {
    Q_OBJECT
public:
    static FloatingLayer& tooltip();
    static FloatingLayer& menu();

    static constexpr int pad = 28;      // the transparent margin around the content
    static constexpr double tooltipDelay = 0.25;

    // Panel origins (panel size includes the margin): a tooltip centred 8 points above
    // the anchor, a menu right-aligned 6 points below it, a tip whose content's top-left
    // corner the caller chose.
    static QPoint tooltipOrigin(const QRect& anchor, const QSize& panel);
    static QPoint menuOrigin(const QRect& anchor, const QSize& panel);
    static QPoint tipOrigin(const QPoint& contentTopLeft);

    // Shows the text as a tooltip above the anchor after 0.25 seconds.
    void showTooltip(const QString& text, const AnchorPtr& anchor);
    // Shows the view after the delay, its content's top-left corner where `origin` says
    // for the anchor's screen rectangle and the content's size.
    void showTip(ui::View view, const AnchorPtr& anchor, double delay,
                 std::function<QPoint(const QRect& anchor, const QSize& content)> origin);
    // Shows the interactive view at once under the anchor until it is dismissed; calls
    // onClose once when it goes (at once when the anchor is in no window).
    void showMenu(ui::View view, const AnchorPtr& anchor, std::function<void()> onClose);
    // With an anchor, closes only what that anchor owns; without one, whatever shows or waits.
    void close(const AnchorPtr& owner = nullptr);

    ui::FloatingPanel* panel() const;
    bool isPending() const { return m_pending.isValid(); }
    bool isOwnedBy(const AnchorPtr& anchor) const { return anchor && m_owner.lock() == anchor; }

private:
    explicit FloatingLayer(bool interactive) : m_interactive(interactive) {}
    void present(ui::View view, QWidget* parent, const std::function<QPoint(const QSize&)>& origin);
    void showLater(double delay, const AnchorPtr& anchor, std::function<void(const QRect&, QWidget*)> show);

    bool m_interactive;
    QPointer<ui::FloatingPanel> m_panel;
    std::weak_ptr<ScreenAnchor> m_owner;
    MainTimer m_pending;
};

} // namespace tovik::components
