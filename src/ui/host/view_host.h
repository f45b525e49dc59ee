#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "ui/access/accessibility.h"
#include "ui/interact/focus.h"
#include "ui/time/frame_clock.h"
#include "ui/time/time_source.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

struct TextFieldRequest;
class PopupPresenter;

// A widget that shows a root view: builds it from its model on every change, lays
// it out in the widget's size, paints it into an image at the screen's scale (the
// same drawing as an offscreen render) and routes pointer, wheel, keyboard and
// drop events to the views under them. Text fields become native editors placed
// at their views' frames.
//
// One file per concern: view_host.cpp (construction, root, environment),
// view_host_frame_requests.cpp (what asks for a frame, the paint event),
// view_host_frames.cpp (laying out, damage and painting a frame), view_host_presenters.cpp
// (the modal layer, an outside presenter, the window's cut), view_host_input.cpp (pointer,
// wheel, keys, drops), view_host_focus.cpp, view_host_accessibility.cpp and
// view_host_editors.cpp (the native text editors).
class ViewHost : public QWidget {
    Q_OBJECT
public:
    explicit ViewHost(std::function<View()> root = {}, QWidget* parent = nullptr);
    ~ViewHost() override;

    void setRoot(std::function<View()> root);
    // Redraws whenever the model emits the signal (a model's changed()).
    template <typename Model, typename Signal>
    void watch(Model* model, Signal signal)
    {
        connect(model, signal, this, &ViewHost::invalidate);
    }

    Environment& environment() { return m_env; }
    void setEnvironment(const Environment& env);
    Runtime& runtime() { return m_runtime; }
    // The host whose runtime this is, or none: views that open windows of their own
    // (menus, floating layers, sheets) find their window this way.
    static ViewHost* of(const Runtime* runtime);
    void setTimeSource(const TimeSource* time);
    FrameClock& frameClock() { return m_clock; }

    // A modal layer over the root: a dimmed backdrop (a click on it dismisses when
    // allowed) and the content centred, entering and leaving with a fade and a scale.
    struct Modal {
        View content;
        Color backdrop = Color::black(0.55);
        bool dismissOnBackdrop = true;
        std::function<void()> onDismiss;
    };
    void presentModal(Modal modal);
    void dismissModal();
    bool hasModal() const { return m_modal.has_value(); }

    // The host's one pop-up panel, showing what the views present with `Popup`.
    PopupPresenter& popups() { return *m_popups; }

    // Lays out and paints now (also what a paint event does when something changed).
    void renderNow();
    // Paints for a surface that is no window of Qt's: each change is laid out and painted in a
    // later turn of the loop (one for a burst of changes) and the image handed over. None: the
    // widget's own paint events again. `beforeFrame` runs as each frame starts (the owner sizes
    // the host there: a widget no window shows hears of no resize).
    void setPresenter(std::function<void(const QImage&)> present, std::function<void()> beforeFrame = {});
    // With split frames on, a paint event that finds the view changed lays it out and
    // works out what changed in that turn, and paints in the next one (the window shows
    // the last frame meanwhile): no single turn of a big window both lays out and paints.
    // A first frame, a new size or scale is still laid out and painted at once.
    // Its row of the fast-path table (read at every frame) keeps it off unless
    // TOVIK_SPLIT_FRAMES=1.
    void setSplitFrames(bool on) { m_splitFrames = on; }
    // Whether a frame is laid out and waits for its paint.
    bool framePending() const { return m_pending.has_value(); }
    // Whether a frame now would show anything new: a change not yet laid out, or something
    // moving that asked for a frame by this time. A window's own frames come only then; a test
    // that renders by hand skips the rest.
    bool needsFrame() const;
    const Placed& placed() const { return m_placed; }
    const QImage& image() const { return m_image; }
    // A host that fills a floating window of its own: on a desktop that does not composite
    // (desktopComposites(), asked at each paint), each paint cuts the window to what the host
    // draws (its clear margins would show black). The window keeps the pixels at least
    // `minAlpha` of 255 opaque.
    void setCutsWindowToDrawing(bool on, int minAlpha = 128)
    {
        m_cutsWindow = on;
        m_cutAlpha = minAlpha;
    }
    // A host inside a window, over other widgets: its clear pixels let them show (a host
    // that fills its window replaces the pixels, which is quicker).
    void setBlendsOverParent(bool on) { m_blendsOverParent = on; }
    // Drops the painted image and the placed tree (what a hidden window has no use for);
    // the next paint lays out and paints the whole view again.
    void releaseSurfaces();
    // The accessibility tree of the last layout (kept until the next one).
    const AccessibilityNode& accessibilityTree() const;
    // The ideal size of the root view (what a floating panel sizes itself to).
    QSizeF idealSize();

    // Pointer input in view coordinates, as the event handlers deliver it; tests
    // and the self-test drive views through these.
    void pointerMove(const QPointF& p);
    void pointerPress(const QPointF& p);
    void pointerRelease(const QPointF& p);
    void pointerDoubleClick(const QPointF& p);
    void pointerLeave();
    // A screen reader's press of an element: its own action where it has one (an element
    // scrolled under a pinned row is pressed, not what covers it), else a press at its centre.
    void accessibilityPress(const AccessibilityNode& node);
    bool key(int key, Qt::KeyboardModifiers modifiers);

    // Keyboard focus: the identity of the Tab stop holding it (a focusable view, or a text
    // field whose editor has it), whether its ring shows, and moving it as Tab and
    // Shift+Tab do (wrapping inside the frontmost modal, never leaving it).
    const QString& focusedId() const { return m_focusId; }
    bool focusVisible() const { return m_focusVisible; }
    bool moveFocus(bool forward);
    // Gives the focus to the first Tab stop (a pop-up's menu as it opens).
    void focusFirst(bool visible);
    // The same on the next turn, for what opens (a modal, a sheet): its ring shows when
    // `visible` (a keyboard user opened it), else at the first Tab, which then stays there.
    void takeFirstStop(bool visible);
    // Speaks a line through the screen reader now (what views announce comes here too).
    void announce(const QString& text, const QString& placedId = {});
    QString tooltipAt(const QPointF& p) const;

public Q_SLOTS:
    void invalidate();
    // The Edit menu's Copy and Select All (found by these names on the focused widget): the
    // views' own Ctrl+C and Ctrl+A.
    void copy();
    void selectAll();

Q_SIGNALS:
    void rendered();
    // A line handed to the screen reader.
    void announced(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;
    bool event(QEvent*) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    View buildRoot();
    // The two halves of a frame: the layout and what it changes against the painted
    // tree, then the paint that makes it the shown one.
    void prepareFrame();
    // A frame for changes of local state only (WithLocalState): those views are laid out
    // again in place in the painted tree, and only what they changed is compared. False when
    // the frame needs a whole pass instead.
    bool prepareLocalFrame();
    // Asks for a frame of one local scope alone.
    void invalidateScope(const QString& scope);
    // A tick of the frame clock: a whole frame where one is due, else the scopes whose
    // frames are due alone.
    void frameDue();
    void scheduleFrames();
    void paintPrepared();
    void syncEditors();
    void cutWindowToDrawing();
    // A paint: the widget's, or one for the presenter.
    void requestPaint();
    // Lays out and paints a frame of local scopes in a turn of its own and shows the part
    // it changed, not the whole window.
    void postLocalFrame();
    void updateHover(const QPointF& p);
    void tellHover(const QString& id, bool inside) const;
    const Placed* dropTarget(const QPointF& p, Handlers* out) const;
    void setDropTarget(const QString& id);
    struct FocusStopRef {
        QString id;
        bool editor = false;
        QString group;
    };
    void focusStop(const FocusStopRef& stop, bool visible);
    bool focusKey(int key, Qt::KeyboardModifiers modifiers);
    // What a view's shortcut (or Escape's exit command) does for the key, or nothing.
    std::function<void()> keyAction(int key, Qt::KeyboardModifiers modifiers) const;
    // After a whole frame: focus into a modal that opened and back to its opener when it
    // closed, the screen reader told of the focus and of what views announce.
    void afterFrameFocus(const Placed& before);
    void keepFocusNearby(const Placed& before);
    // The screen reader told of a focus moved by key and of what views announce.
    void tellScreenReader();
    void serveFocusClaim();

    std::function<View()> m_root;
    Environment m_env;
    SteadyTimeSource m_steady;
    Runtime m_runtime;
    FrameClock m_clock;
    // From the start of the frame being laid out to its paint: the clock paces the next by it.
    QElapsedTimer m_frameCost;
    Placed m_placed; // the tree painted in the image
    QImage m_image;
    bool m_cutsWindow = false;
    int m_cutAlpha = 128;
    // The shape a frame reached, set once that frame is flushed.
    std::optional<QRegion> m_grownMask;
    bool m_blendsOverParent = false;
    bool m_dirty = true;
    // Whether the next frame must build and lay out the whole root, or may lay out again
    // only the views whose local state changed (their identities).
    bool m_wholeDirty = true;
    std::vector<QString> m_localScopes;
    // Where the painted tree reads its backdrop (root points), worked out when a local frame
    // first needs it after a whole one.
    std::optional<std::vector<QRectF>> m_backdrops;
    struct PreparedFrame {
        Placed placed;
        std::optional<QRegion> changed; // none: paint all of it
        bool keepsImage = false;        // same size and scale as the image painted last
        double dpr = 1;
        QSize pixels;
        // Laid out in place in the painted tree: what it replaced, freed after the paint.
        bool inPlace = false;
        std::vector<Placed> replaced;
        std::optional<FocusRing> ring; // drawn over the tree
    };
    std::optional<PreparedFrame> m_pending;
    bool m_splitFrames = false;
    bool m_paintPosted = false;
    std::function<void(const QImage&)> m_present;
    std::function<void()> m_beforeFrame;
    bool m_presentPosted = false;
    // A frame of local scopes only is on its way; it shows what it repainted alone.
    bool m_localPosted = false;
    // What the last painted frame changed, in device pixels (none: the whole image).
    std::optional<QRegion> m_lastChanged;
    // The focus ring drawn in the image, over the tree: a frame that draws another repaints both.
    std::optional<FocusRing> m_ring;
    std::optional<Modal> m_modal;
    int m_modalSerial = 0;

    QStringList m_hovered;
    QString m_pressed;
    QPointF m_pressPoint;
    QPointF m_pressGlobal;
    bool m_dragging = false;
    QString m_dropTarget;
    QHash<QString, QPointer<QWidget>> m_editors;
    QString m_focusId;
    bool m_focusVisible = false;
    bool m_accessFocusPending = false;
    // The focus moved by key: the tip of what it landed on shows once the frame has placed it.
    bool m_focusTipPending = false;
    bool m_focusTipShown = false;
    bool m_hadFocus = false;
    void showFocusTip();
    // A claim placed the focus without its ring: the next Tab shows it there instead of moving on.
    bool m_focusUnseen = false;
    QHash<QString, QString> m_groupMemory; // a focus group's identity -> its member focused last
    QString m_modalScope;
    struct FocusReturn {
        QString scope;
        QString opener;
    };
    std::vector<FocusReturn> m_focusReturns;
    QHash<QString, QString> m_announced;
    mutable std::optional<AccessibilityNode> m_accessTree;
    // The last tree built, once a frame has made it old: what a screen reader last could read.
    mutable std::optional<AccessibilityNode> m_readAccessTree;
    void retireAccessTree();
    // Last, so that it goes first: its panel's views call into the runtime.
    std::unique_ptr<PopupPresenter> m_popups;
};

} // namespace tovik::ui
