#include "app/shell/window_keeper.h"

#include "core/settings/tovik_settings.h"
#include "ui/host/panels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace tovik {

bool WindowKeeper::show(const QString& key, QWidget* window, const Look& look, std::function<void()> onClose)
{
    if (QWidget* open = m_windows.value(key)) {
        bringForward(open);
        return false;
    }
    window->setWindowTitle(look.title);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (look.minimum)
        keepMinimum(window, *look.minimum, available.size());
    const std::optional<QByteArray> saved =
        look.autosave ? TovikSettings::defaults().data(*look.autosave) : std::optional<QByteArray>();
    if (!(saved && window->restoreGeometry(*saved))) {
        const QSize size = look.size.value_or(window->sizeHint());
        const QRect frame = available.isEmpty() ? QRect(QPoint(), size) : firstFrame(size, available, look.minimum.value_or(QSize()));
        window->resize(frame.size());
        window->move(frame.topLeft());
    }
    if (!look.resizable)
        window->setFixedSize(window->size());
    m_windows.insert(key, window);
    if (onClose)
        m_closeHandlers.insert(key, std::move(onClose));
    else
        m_closeHandlers.remove(key);
    if (look.autosave)
        m_autosave.insert(key, *look.autosave);
    else
        m_autosave.remove(key);
    window->installEventFilter(this);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !look.takesFocus);
    window->show();
    if (look.takesFocus)
        bringForward(window);
    // The frame's size is known once the window manager has framed the window, a moment
    // after the show; asked twice, as a slow one may not have framed it by the first time.
    const QPointer<QWidget> shown(window);
    for (const int ms : {250, 1000})
        QTimer::singleShot(ms, window, [shown, minimum = look.minimum.value_or(QSize()), resizable = look.resizable] {
            if (shown && shown->isVisible())
                fitIntoScreen(shown, minimum, resizable);
        });
    return true;
}

QRect WindowKeeper::fittedInside(const QRect& frame, const QRect& inside, const QRect& available, QSize minimum)
{
    if (available.isEmpty() || available.contains(frame))
        return inside;
    const QMargins decorations(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                               frame.bottom() - inside.bottom());
    const QSize room = available.size().shrunkBy(decorations);
    const QSize size = inside.size().boundedTo(room).expandedTo(minimum.boundedTo(room));
    QRect framed(frame.topLeft(), size.grownBy(decorations));
    // Inside the area where it fits; at its top-left corner where even the smallest does not.
    framed.moveLeft(std::clamp(framed.left(), available.left(), std::max(available.left(), available.right() - framed.width() + 1)));
    framed.moveTop(std::clamp(framed.top(), available.top(), std::max(available.top(), available.bottom() - framed.height() + 1)));
    return framed.marginsRemoved(decorations);
}

void WindowKeeper::fitIntoScreen(QWidget* window, QSize minimum, bool resizable)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect inside = window->geometry();
    const QRect frame = window->frameGeometry();
    const QRect available = screen->availableGeometry();
    const QMargins decorations(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                               frame.bottom() - inside.bottom());
    if (minimum.isValid() && !available.isEmpty())
        minimum = keepMinimum(window, minimum, available.size().shrunkBy(decorations));
    const QRect fitted = fittedInside(frame, inside, available, minimum);
    if (fitted == inside)
        return;
    // A window of a fixed size keeps one, the smaller one.
    if (resizable)
        window->resize(fitted.size());
    else
        window->setFixedSize(fitted.size());
    window->move(fitted.topLeft() - (inside.topLeft() - window->frameGeometry().topLeft()));
}

QSize WindowKeeper::keepMinimum(QWidget* window, QSize minimum, QSize room)
{
    if (auto* host = qobject_cast<ui::HostWindow*>(window))
        return host->keepMinimum(minimum, room);
    const QSize fits = room.isEmpty() ? minimum : minimum.boundedTo(room);
    window->setMinimumSize(fits);
    return fits;
}

void WindowKeeper::raise(const QString& key)
{
    if (QWidget* window = m_windows.value(key))
        bringForward(window);
}

void WindowKeeper::close(const QString& key)
{
    if (QWidget* window = m_windows.value(key))
        window->close();
    if (m_windows.contains(key))
        closed(key); // a window that refused to close is no longer kept either
}

QRect WindowKeeper::firstFrame(QSize size, const QRect& available, QSize minimum)
{
    const QSize room = available.size() * 0.9;
    const QSize limited = size.boundedTo(room).expandedTo(minimum.isValid() ? minimum : QSize()).boundedTo(available.size());
    QRect frame(QPoint(), limited);
    frame.moveCenter(available.center());
    return frame;
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
            if (it.value() == watched) {
                closed(it.key());
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowKeeper::closed(const QString& key)
{
    const QPointer<QWidget> window = m_windows.take(key);
    if (window) {
        window->removeEventFilter(this);
        if (const auto name = m_autosave.take(key); !name.isEmpty())
            TovikSettings::defaults().setData(name, window->saveGeometry());
    }
    if (const std::function<void()> handler = m_closeHandlers.take(key))
        handler();
}

void WindowKeeper::bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace tovik
