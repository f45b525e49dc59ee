#include "platform/linux/qt_screens.h"
#include "platform/linux/compositor_watch.h"
#include "platform/linux/x11_display.h"
#include "platform/wayland/sway_panels.h"
#include "platform/motion/motion_setting.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <vector>

namespace tovik::platform {

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

std::shared_ptr<X11Display> display()
{
    static const std::shared_ptr<X11Display> shared = onX11() ? X11Display::open() : nullptr;
    return shared;
}

void sendState(Display* d, Window w, Atom state, long action, Atom first, Atom second)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = state;
    e.xclient.format = 32;
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = long(first);
    e.xclient.data.l[2] = long(second);
    e.xclient.data.l[3] = 1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

} // namespace

Screens& Screens::system()
{
    static QtScreens screens;
    return screens;
}

QPoint QtScreens::pointer() const { return QCursor::pos(); }

QList<ScreenInfo> QtScreens::screens() const
{
    QList<ScreenInfo> out;
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        all.removeAll(primary);
        all.prepend(primary);
    }
    for (QScreen* s : all)
        out.append({s->geometry(), s->availableGeometry(), s->name()});
    return out;
}

bool QtScreens::reduceMotion() const
{
    return MotionSetting::system().reduceMotion();
}

bool QtScreens::compositing() const
{
    if (!onX11())
        return true; // Wayland and offscreen surfaces are composited
    // Asked at every paint of a shaped panel: the answer is kept, never fetched. A connection
    // of its own, as Xlib would queue the watch's reports on a shared one unread.
    static const std::unique_ptr<CompositorWatch> watch = CompositorWatch::start(X11Display::open());
    if (watch)
        return watch->composites();
    const auto x = display();
    if (!x)
        return true;
    // A server without XFixes: asked each time.
    Display* d = x->get();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.constData(), False)) != None;
}

void QtScreens::pinFloating(QWidget* panel)
{
    // On Wayland no client can pin or place its window; sway's rules do it by the title.
    if (panel && QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
        SwayPanels::pin(panel);
        return;
    }
    const auto x = display();
    if (!x || !panel)
        return;
    Display* d = x->get();
    const Window w = Window(panel->winId());
    // Hints to the window manager: nothing to wait for, and an error is only logged.
    x->send("pinning a panel", [&] {
        const Atom desktop = XInternAtom(d, "_NET_WM_DESKTOP", False);
        const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        const Atom sticky = XInternAtom(d, "_NET_WM_STATE_STICKY", False);
        const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
        const Atom skipTask = XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False);
        const Atom skipPager = XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False);
        const long all = 0xFFFFFFFF;
        if (panel->isVisible()) {
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = desktop;
            e.xclient.format = 32;
            e.xclient.data.l[0] = all;
            e.xclient.data.l[1] = 1;
            XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
            sendState(d, w, state, 1, sticky, above);
            sendState(d, w, state, 1, skipTask, skipPager);
        } else {
            XChangeProperty(d, w, desktop, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&all), 1);
            const Atom states[] = {sticky, above, skipTask, skipPager};
            XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(states), 4);
        }
    });
}

} // namespace tovik::platform

namespace tovik::platform {

void QtScreens::limitInput(QWidget* panel, const QRegion& region)
{
    const auto x = display();
    if (!x || !panel || !panel->testAttribute(Qt::WA_WState_Created))
        return;
    Display* d = x->get();
    const Window w = Window(panel->winId());
    // The input shape is in device pixels.
    const double scale = panel->devicePixelRatioF();
    std::vector<XRectangle> rects;
    for (const QRect& r : region) {
        const QRect px(QPoint(int(std::floor(r.x() * scale)), int(std::floor(r.y() * scale))),
                       QPoint(int(std::ceil((r.x() + r.width()) * scale)) - 1, int(std::ceil((r.y() + r.height()) * scale)) - 1));
        rects.push_back({short(px.x()), short(px.y()), ushort(px.width()), ushort(px.height())});
    }
    // Sent at the pace of a card's frames: never waited on (a window gone meanwhile is only
    // an error in the log).
    x->send("input shape", [&] {
        int event = 0, error = 0;
        if (XShapeQueryExtension(d, &event, &error))
            XShapeCombineRectangles(d, w, ShapeInput, 0, 0, rects.data(), int(rects.size()), ShapeSet, Unsorted);
    });
}

} // namespace tovik::platform
