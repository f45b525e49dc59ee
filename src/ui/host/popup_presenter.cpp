#include "ui/host/popup_presenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cmath>

#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "ui/host/panels.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"

namespace tovik::ui {

namespace {
// What the panel shows: a menu is read as a menu of items, moved through with the arrows.
View panelContent(const Popup& popup)
{
    if (popup.kind != PopupKind::Menu)
        return popup.content;
    return popup.content.environment(menuItemsKey(), true)
        .focusGroup(FocusGroupKind::Menu)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityRole(AccessibilityRole::Menu);
}

// On Wayland a window of its own is a toplevel the compositor places and focuses: the menu
// would open anywhere, and the host losing the focus closes it at once. A pop-up surface
// anchored to the host's window instead (no grab: the keys stay with the host, below).
void asPopupSurface(QWidget* panel)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        panel->setWindowFlags((panel->windowFlags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
}
} // namespace

PopupPresenter::PopupPresenter(ViewHost* host)
    : m_host(host)
{
}

PopupPresenter::~PopupPresenter()
{
    qApp->removeEventFilter(this);
    if (m_panel)
        m_panel->close();
}

void PopupPresenter::sync(const std::vector<PresentedPopup>& popups)
{
    if (m_shown && !m_panel) { // its window closed it
        m_shown.reset();
        qApp->removeEventFilter(this);
    }
    const std::optional<PresentedPopup>& current = m_shown ? m_shown : m_waiting;
    // A pop-up presented anew wins over the one showing; menus and popovers over tooltips.
    auto pick = [&](bool interactive) -> const PresentedPopup* {
        const PresentedPopup* same = nullptr;
        const PresentedPopup* fresh = nullptr;
        for (const PresentedPopup& p : popups) {
            if (!p.popup.isPresented || p.popup.interactive() != interactive)
                continue;
            (current && p.identity == current->identity ? same : fresh) = &p;
        }
        return fresh ? fresh : same;
    };
    const PresentedPopup* chosen = pick(true);
    if (!chosen)
        chosen = pick(false);

    if (chosen && m_shown && chosen->identity == m_shown->identity) {
        m_shown = *chosen;
        *m_content = panelContent(chosen->popup);
        m_panel->host().invalidate();
        place();
        return;
    }
    if (chosen && m_waiting && chosen->identity == m_waiting->identity) {
        m_waiting = *chosen;
        return;
    }
    if (current) {
        // Its view stopped presenting it: the view knows. Gone from the tree, or pushed
        // aside by another: its owner is told.
        bool stillThere = false;
        for (const PresentedPopup& p : popups)
            stillThere = stillThere || (p.identity == current->identity && !p.popup.isPresented);
        close(!stillThere);
    }
    if (!chosen)
        return;
    if (chosen->popup.delay <= 0) {
        show(*chosen);
        return;
    }
    m_waiting = *chosen;
    const QPointer<PopupPresenter> self(this);
    const int serial = ++m_serial;
    Clock::current().after(chosen->popup.delay, [self, serial] {
        MainThread::post([self, serial] {
            if (!self || self->m_serial != serial || !self->m_waiting)
                return;
            const PresentedPopup due = *std::exchange(self->m_waiting, std::nullopt);
            self->show(due);
        });
    });
}

void PopupPresenter::dismiss()
{
    close(true);
}

void PopupPresenter::ownerChanged()
{
    const std::optional<PresentedPopup>& current = m_shown ? m_shown : m_waiting;
    if (current && current->popup.presentedNow && !current->popup.presentedNow())
        close(false);
}

void PopupPresenter::dismissTooltip()
{
    const std::optional<PresentedPopup>& current = m_shown ? m_shown : m_waiting;
    if (current && !current->popup.interactive())
        close(true);
}

void PopupPresenter::show(const PresentedPopup& popup)
{
    if (!m_host->isVisible()) {
        // Nowhere to show it: a menu is closed again at once.
        if (popup.popup.interactive() && popup.popup.onDismiss)
            popup.popup.onDismiss();
        return;
    }
    m_shown = popup;
    m_content = std::make_shared<View>(panelContent(popup.popup));
    const std::shared_ptr<View> content = m_content;
    auto* panel = new FloatingPanel([content] { return content->fixedSize().padding(pad).colorScheme(ColorScheme::Dark); },
                                    m_host->window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    asPopupSurface(panel);
    panel->setClickThrough(!popup.popup.interactive());
    panel->host().setCutsWindowToDrawing(true);
    m_panel = panel;
    place();
    if (!m_panel)
        return;
    m_panel->show();
    if (popup.popup.interactive()) {
        qApp->installEventFilter(this);
        // The panel never takes the keyboard: its window's keys are handed to it (below).
        m_panel->host().focusFirst(m_host->focusVisible());
    }
}

std::optional<QRect> PopupPresenter::anchorOnScreen() const
{
    if (!m_shown || !m_host->isVisible())
        return std::nullopt;
    const QRectF frame = m_shown->anchor.rootRect;
    return QRect(m_host->mapToGlobal(frame.topLeft().toPoint()), frame.size().toSize());
}

void PopupPresenter::place()
{
    const std::optional<QRect> anchor = anchorOnScreen();
    if (!anchor) {
        close(true);
        return;
    }
    m_panel->fitToContent();
    const QSizeF content(m_panel->size() - QSize(2 * pad, 2 * pad));
    std::optional<QRectF> screen;
    if (m_shown->popup.placement.keepOnScreen) {
        QScreen* s = QGuiApplication::screenAt(anchor->center());
        if (!s)
            s = QGuiApplication::primaryScreen();
        if (s)
            screen = QRectF(s->availableGeometry());
    }
    const QRectF frame = popupFrame(QRectF(*anchor), content, m_shown->popup.placement, screen);
    m_panel->move(QPoint(int(std::lround(frame.x())) - pad, int(std::lround(frame.y())) - pad));
}

void PopupPresenter::close(bool tellOwner)
{
    ++m_serial;
    std::optional<PresentedPopup> gone = std::exchange(m_shown, std::nullopt);
    if (!gone)
        gone = std::exchange(m_waiting, std::nullopt);
    m_waiting.reset();
    qApp->removeEventFilter(this);
    if (m_panel)
        m_panel->close();
    m_panel = nullptr;
    if (tellOwner && gone && gone->popup.onDismiss)
        gone->popup.onDismiss();
}

bool PopupPresenter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        // While a menu or a popover shows, Tab, the arrows, Space, Return and letters move
        // and press inside it, and Tab never leaves it.
        if (m_panel && m_shown && m_panel->host().key(key->key(), key->modifiers() & ~Qt::KeypadModifier))
            return true;
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && m_panel && widget->window() != m_panel.data())
            dismiss(); // the click goes on to its target
        break;
    }
    case QEvent::WindowDeactivate:
        if (watched == m_host->window())
            dismiss();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void dismissPopup(const Runtime* runtime)
{
    if (ViewHost* host = ViewHost::of(runtime))
        host->popups().dismiss();
}

} // namespace tovik::ui
