#include "desktop_session.h"


#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>

namespace tovik::desktop {

struct UserClipboard::Server {
    Content content;
    Selection selection;
    std::mutex hookLock;
    std::function<void()> onNextRead;
    std::atomic<bool> held{false};
    std::atomic<bool> stop{false};
    std::promise<void> ready;
    std::thread thread;

    void run();
    void answer(Display* dpy, const XSelectionRequestEvent& request);
};

UserClipboard::UserClipboard(Content content, Selection selection)
    : m_server(std::make_unique<Server>())
{
    m_server->content = std::move(content);
    m_server->selection = selection;
    std::future<void> ready = m_server->ready.get_future();
    m_server->thread = std::thread([server = m_server.get()] { server->run(); });
    ready.wait_for(std::chrono::seconds(10));
}

UserClipboard::~UserClipboard()
{
    m_server->stop = true;
    m_server->thread.join();
}

bool UserClipboard::isHeld() const
{
    return m_server->held;
}

void UserClipboard::onNextRead(std::function<void()> hook)
{
    const std::lock_guard lock(m_server->hookLock);
    m_server->onNextRead = std::move(hook);
}

void UserClipboard::Server::run()
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        ready.set_value();
        return;
    }
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, window, PropertyChangeMask);
    // The claim carries a real server time (a property change's), as a program's copy does.
    const char name[] = "user clipboard";
    XChangeProperty(dpy, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(name),
                    int(sizeof name - 1));
    XEvent event;
    do
        XNextEvent(dpy, &event);
    while (event.type != PropertyNotify);
    const Atom atom = XInternAtom(dpy, selection == Selection::primary ? "PRIMARY" : "CLIPBOARD", False);
    XSetSelectionOwner(dpy, atom, window, event.xproperty.time);
    held = XGetSelectionOwner(dpy, atom) == window;
    ready.set_value();
    pollfd connection{ConnectionNumber(dpy), POLLIN, 0};
    while (!stop) {
        if (XPending(dpy) == 0) {
            poll(&connection, 1, 20);
            continue;
        }
        XNextEvent(dpy, &event);
        if (event.type == SelectionClear && event.xselectionclear.selection == atom)
            held = false;
        else if (event.type == SelectionRequest && held)
            answer(dpy, event.xselectionrequest);
    }
    XDestroyWindow(dpy, window);
    XCloseDisplay(dpy);
}

void UserClipboard::Server::answer(Display* dpy, const XSelectionRequestEvent& request)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = dpy;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    const Atom property = request.property != None ? request.property : request.target;
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const auto atomOf = [&](const QString& type) { return XInternAtom(dpy, type.toUtf8().constData(), False); };
    if (request.target == XInternAtom(dpy, "TARGETS", False)) {
        QList<Atom> targets{request.target};
        for (const auto& [type, bytes] : std::as_const(content)) {
            targets.append(atomOf(type));
            if (type == u"text/plain")
                targets.append(utf8);
        }
        XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.constData()), int(targets.size()));
        reply.property = property;
    } else {
        for (const auto& [type, bytes] : std::as_const(content)) {
            if (request.target != atomOf(type) && !(type == u"text/plain" && request.target == utf8))
                continue;
            std::function<void()> hook;
            {
                const std::lock_guard lock(hookLock);
                hook = std::exchange(onNextRead, {});
            }
            if (hook)
                hook();
            XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
            reply.property = property;
            break;
        }
    }
    XSendEvent(dpy, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(dpy);
}

QString savedText(X11& x, unsigned long window, const QString& file, const std::function<bool(const QString&)>& expected)
{
    QString text;
    x.activate(window);
    waitFor(
        [&] {
            x.chord({XK_Control_L}, XK_s);
            return waitFor([&] { return expected(text = readFile(file)); }, 2);
        },
        30);
    return text;
}

X11::X11()
    : m_dpy(XOpenDisplay(nullptr))
{
}

X11::~X11()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
}

namespace {

std::optional<unsigned long> cardinal(Display* dpy, Window window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> out;
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        out = reinterpret_cast<unsigned long*>(data)[0];
    if (data)
        XFree(data);
    return out;
}

QList<unsigned long> clientList(Display* dpy)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> out;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_CLIENT_LIST", False), 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        for (unsigned long i = 0; i < count; ++i)
            out.append(reinterpret_cast<unsigned long*>(data)[i]);
    }
    if (data)
        XFree(data);
    return out;
}

} // namespace

std::optional<unsigned long> X11::windowOf(qint64 pid) const
{
    for (unsigned long window : clientList(m_dpy)) {
        if (cardinal(m_dpy, window, "_NET_WM_PID") == static_cast<unsigned long>(pid))
            return window;
    }
    return std::nullopt;
}

std::optional<unsigned long> X11::activeWindow() const
{
    return cardinal(m_dpy, DefaultRootWindow(m_dpy), "_NET_ACTIVE_WINDOW");
}

std::optional<QRect> X11::shownWindow(qint64 pid, int width, std::optional<int> height) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<QRect> found;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count))
        return std::nullopt;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // A framed window is a child of its frame; an unmanaged panel sits on the root.
        QList<Window> candidates{children[i]};
        Window r = 0, p = 0;
        Window* inner = nullptr;
        unsigned int n = 0;
        if (XQueryTree(m_dpy, children[i], &r, &p, &inner, &n)) {
            for (unsigned int j = 0; j < n; ++j)
                candidates.append(inner[j]);
            if (inner)
                XFree(inner);
        }
        for (Window w : candidates) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(m_dpy, w, &a) || a.map_state != IsViewable || a.width != width
                || (height && a.height != *height) || cardinal(m_dpy, w, "_NET_WM_PID") != static_cast<unsigned long>(pid))
                continue;
            int x = 0, y = 0;
            Window child = 0;
            XTranslateCoordinates(m_dpy, w, DefaultRootWindow(m_dpy), 0, 0, &x, &y, &child);
            found = QRect(x, y, a.width, a.height);
            break;
        }
    }
    if (children)
        XFree(children);
    return found;
}

QList<QRect> X11::windowFrames(qint64 pid) const
{
    QList<QRect> frames;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_dpy, DefaultRootWindow(m_dpy), &root, &parent, &children, &count))
        return frames;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes frame{};
        if (!XGetWindowAttributes(m_dpy, children[i], &frame) || frame.map_state != IsViewable)
            continue;
        // A managed window is the child of its frame, which sits on the root.
        Window r = 0, p = 0;
        Window* inner = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(m_dpy, children[i], &r, &p, &inner, &n))
            continue;
        for (unsigned int j = 0; j < n; ++j)
            if (cardinal(m_dpy, inner[j], "_NET_WM_PID") == static_cast<unsigned long>(pid)) {
                frames.append(QRect(frame.x, frame.y, frame.width + 2 * frame.border_width, frame.height + 2 * frame.border_width));
                break;
            }
        if (inner)
            XFree(inner);
    }
    if (children)
        XFree(children);
    return frames;
}

QSize X11::screenSize() const
{
    return QSize(DisplayWidth(m_dpy, DefaultScreen(m_dpy)), DisplayHeight(m_dpy, DefaultScreen(m_dpy)));
}

bool X11::activate(unsigned long window)
{
    return waitFor(
        [&] {
            if (activeWindow() == window)
                return true;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(m_dpy, "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = 2; // from a pager: always honoured
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
            XFlush(m_dpy);
            pause(0.2);
            return activeWindow() == window;
        },
        20);
}

void X11::key(unsigned long keySym, bool down)
{
    XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, keySym), down ? True : False, CurrentTime);
    XFlush(m_dpy);
}

void X11::chord(const QList<unsigned long>& modifiers, unsigned long keySym)
{
    for (unsigned long modifier : modifiers)
        key(modifier, true);
    key(keySym, true);
    pause(0.03);
    key(keySym, false);
    for (unsigned long modifier : modifiers)
        key(modifier, false);
    pause(0.03);
}

} // namespace tovik::desktop
