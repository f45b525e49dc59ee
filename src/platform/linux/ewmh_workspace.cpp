#include "platform/linux/ewmh_workspace.h"

#include "platform/linux/x11_display.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tovik::platform {

namespace {

QByteArray property(Display* dpy, Window window, const char* name, Atom type)
{
    const Atom atom = XInternAtom(dpy, name, True);
    if (atom == None)
        return {};
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, window, atom, 0, 65536, False, type, &actual, &format, &count, &after, &data)
            != Success
        || !data)
        return {};
    const int unit = format == 32 ? int(sizeof(long)) : format / 8;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count) * unit);
    XFree(data);
    return bytes;
}

QList<Window> windowList(Display* dpy, Window window, const char* name)
{
    const QByteArray bytes = property(dpy, window, name, XA_WINDOW);
    QList<Window> out;
    const auto* values = reinterpret_cast<const long*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / qsizetype(sizeof(long)); ++i)
        out.append(Window(values[i]));
    return out;
}

std::optional<qint32> windowPid(Display* dpy, Window window)
{
    const QByteArray bytes = property(dpy, window, "_NET_WM_PID", XA_CARDINAL);
    if (bytes.size() < qsizetype(sizeof(long)))
        return std::nullopt;
    return qint32(*reinterpret_cast<const long*>(bytes.constData()));
}

std::optional<QString> windowClass(Display* dpy, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(dpy, window, &hint))
        return std::nullopt;
    std::optional<QString> out;
    if (hint.res_class && *hint.res_class)
        out = QString::fromLocal8Bit(hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return out;
}

// The top-level client window of a window: itself or the nearest ancestor with WM_CLASS.
Window clientOf(Display* dpy, Window window)
{
    const Window root = DefaultRootWindow(dpy);
    while (window != None && window != root && window != PointerRoot) {
        if (windowClass(dpy, window) && windowPid(dpy, window))
            return window;
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        window = parent;
    }
    return None;
}

Window activeWindow(Display* dpy)
{
    const QList<Window> active = windowList(dpy, DefaultRootWindow(dpy), "_NET_ACTIVE_WINDOW");
    if (!active.isEmpty() && active.first() != None)
        return active.first();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    return clientOf(dpy, focus);
}

std::optional<RunningApp> appOfWindow(Display* dpy, Window window)
{
    if (window == None)
        return std::nullopt;
    const auto pid = windowPid(dpy, window);
    if (!pid)
        return std::nullopt;
    RunningApp app;
    app.pid = *pid;
    app.bundleID = windowClass(dpy, window);
    app.name = app.bundleID;
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(*pid));
    if (exe.exists())
        app.bundlePath = QFileInfo(exe.symLinkTarget()).absolutePath();
    return app;
}

QList<Window> clientWindows(Display* dpy)
{
    const Window root = DefaultRootWindow(dpy);
    QList<Window> clients = windowList(dpy, root, "_NET_CLIENT_LIST");
    if (!clients.isEmpty())
        return clients;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(dpy, root, &rootReturn, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count; ++i)
            clients.append(children[i]);
        XFree(children);
    }
    return clients;
}

} // namespace

EwmhWorkspace::EwmhWorkspace(std::shared_ptr<X11Display> display)
    : m_display(std::move(display))
{
}

std::optional<RunningApp> EwmhWorkspace::frontmost()
{
    if (!m_display)
        return std::nullopt;
    Display* dpy = m_display->get();
    return appOfWindow(dpy, activeWindow(dpy));
}

std::optional<QString> EwmhWorkspace::frontWindowTitle()
{
    if (!m_display)
        return std::nullopt;
    Display* dpy = m_display->get();
    const Window window = activeWindow(dpy);
    if (window == None)
        return std::nullopt;
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    QByteArray title = property(dpy, window, "_NET_WM_NAME", utf8);
    if (title.isEmpty())
        title = property(dpy, window, "WM_NAME", XA_STRING);
    if (title.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(title);
}

std::optional<RunningApp> EwmhWorkspace::app(qint32 pid)
{
    for (const RunningApp& app : runningApps()) {
        if (app.pid == pid)
            return app;
    }
    return std::nullopt;
}

QList<RunningApp> EwmhWorkspace::runningApps()
{
    QList<RunningApp> apps;
    if (!m_display)
        return apps;
    Display* dpy = m_display->get();
    for (Window window : clientWindows(dpy)) {
        const auto app = appOfWindow(dpy, window);
        if (!app)
            continue;
        const bool known = std::any_of(apps.cbegin(), apps.cend(), [&](const RunningApp& a) { return a.pid == app->pid; });
        if (!known)
            apps.append(*app);
    }
    return apps;
}

qint32 EwmhWorkspace::ownPid() const
{
    return qint32(QCoreApplication::applicationPid());
}

} // namespace tovik::platform
