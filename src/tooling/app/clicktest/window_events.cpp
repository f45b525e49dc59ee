#include "app/clicktest/window_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace tovik::clicktest {

namespace {

int g_parked = 0;

// The program's window at a screen point: a floating one (a menu, a pop-over) over the
// others. Found by geometry, since no screen holds a parked window's point.
QWidget* topLevelAt(QPoint screen)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || !w->geometry().contains(screen))
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::Tool || type == Qt::ToolTip || type == Qt::SplashScreen)
            return w;
        if (!found)
            found = w;
    }
    return found;
}

// The deepest widget of the program's windows at a screen point, and the point in it.
QWidget* widgetAt(QPoint screen, QPointF& local)
{
    QWidget* top = topLevelAt(screen);
    if (!top)
        return nullptr;
    QWidget* child = top->childAt(top->mapFromGlobal(screen));
    QWidget* target = child ? child : top;
    local = target->mapFromGlobal(QPointF(screen));
    return target;
}

} // namespace

QWidget& park(QWidget& window, QSize size)
{
    ++g_parked;
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    // Past the window manager, which would pull a window back onto the screen.
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    window.setMinimumSize(0, 0);
    window.resize(size);
    window.move(-20000 - 3000 * g_parked, -20000);
    window.show();
    return window;
}

int parkedCount()
{
    return g_parked;
}

bool clickAt(QPoint screen)
{
    QPointF local;
    QPointer<QWidget> target = widgetAt(screen, local);
    if (!target)
        return false;
    const QPointF window = target->window()->mapFromGlobal(QPointF(screen));
    QMouseEvent press(QEvent::MouseButtonPress, local, window, QPointF(screen), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press may have closed or replaced the widget.
    if (!target)
        return true;
    QMouseEvent release(QEvent::MouseButtonRelease, local, window, QPointF(screen), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    return true;
}

bool wheelAt(QPoint screen, int notches)
{
    QPointF local;
    QWidget* target = widgetAt(screen, local);
    if (!target)
        return false;
    QWheelEvent wheel(local, QPointF(screen), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &wheel);
    return true;
}

void tapKey(QWidget& receiver, int key, const QString& text)
{
    QWidget* focus = receiver.window()->focusWidget();
    QPointer<QWidget> target = focus ? focus : &receiver;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

} // namespace tovik::clicktest
