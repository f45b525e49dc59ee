#pragma once

#include <QRect>
#include <QWidget>

class QScrollArea;
#include <functional>

#include "ui/access/accessible_bridge.h"
#include "ui/host/panel_presenter.h"
#include "ui/host/view_host.h"
#include "ui/view/popup.h"

namespace tovik::ui {

// A top-level window showing a root view, with a title and a minimum size.
class HostWindow final : public QWidget {
    Q_OBJECT
public:
    HostWindow(const QString& title, std::function<View()> root, QSize minimum = {}, QWidget* parent = nullptr);
    ViewHost& host() { return *m_host; }

    // The smallest size the view is laid out at, within the room a screen leaves for the
    // window's inside: where the room is smaller, the window's minimum is the room, and the
    // view keeps its smallest size and scrolls in the window. Returns the window's minimum.
    QSize keepMinimum(QSize minimum, QSize room);
    // Whether the view scrolls in the window rather than filling it.
    bool scrolls() const { return m_scroll != nullptr; }

private:
    ViewHost* m_host;
    QScrollArea* m_scroll = nullptr;
};

// A frameless panel that floats above other windows and never takes the keyboard
// focus; with click-through on, pointer events pass to the windows below. Where the
// application set panel presenters, it shows on one of those instead of as a window.
class FloatingPanel final : public QWidget {
    Q_OBJECT
public:
    explicit FloatingPanel(std::function<View()> root, QWidget* parent = nullptr);
    ~FloatingPanel() override;
    ViewHost& host() { return *m_host; }

    void setClickThrough(bool on);
    bool clickThrough() const { return m_clickThrough; }
    // Where a click-through panel on a presenter still takes the pointer (panel points): the
    // presenter's surface sees the pointer only where it takes it, so its buttons go here.
    void setTakesPointerIn(const QRegion& region);
    // Sizes the panel to the view's ideal size.
    void fitToContent();
    // Shown as a window or on a presenter.
    bool isShown() const { return m_onPresenter || isVisible(); }
    bool onPresenter() const { return m_presenter != nullptr; }
    // Where the pointer is over the panel on its presenter (panel points), while it is: the
    // only pointer such a desktop tells of.
    std::optional<QPointF> pointerOver() const { return m_pointerOver; }

    void setVisible(bool visible) override;

private:
    void applyInput();
    void pointer(PanelPresenter::Pointer kind, QPointF at);

    ViewHost* m_host;
    bool m_clickThrough = false;
    QRegion m_takesPointerIn;
    std::unique_ptr<PanelPresenter> m_presenter;
    // Keeps the panel among the application's top-levels for screen readers while no window
    // of Qt's shows it.
    std::unique_ptr<AccessibleStandIn> m_standIn;
    bool m_onPresenter = false;
    QPointF m_pointerAt;
    std::optional<QPointF> m_pointerOver;
};

using PopoverEdge = PopupEdge;

// A menu or popover panel anchored to a rectangle on screen: sized to its view,
// placed on the preferred edge (the other side when the screen has no room there),
// kept on the screen, and closed by a click outside it or by Escape.
class PopoverPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PopoverPanel(std::function<View()> root, QWidget* parent = nullptr);
    ViewHost& host() { return *m_host; }

    void showAt(const QRect& anchor, PopoverEdge edge = PopoverEdge::Below, int gap = 6);
    // Where the panel goes for an anchor, a size and the screen's available area.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen, PopoverEdge edge, int gap);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    ViewHost* m_host;
};

} // namespace tovik::ui
