#include "platform/linux/x11_key_source.h"

#include "core/concurrency/clock.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/x11_keys.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace tovik::platform {

namespace {
// The lock modifiers a grab must ignore: Caps Lock and Num Lock (Mod2 on common maps).
constexpr unsigned int lockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
// Super is Mod4 on every common map.
constexpr unsigned int pasteLastMask = ControlMask | Mod4Mask;
} // namespace

X11KeySource::X11KeySource(std::shared_ptr<PostedKeyLedger> ledger)
    : m_ledger(std::move(ledger))
{
}

X11KeySource::~X11KeySource()
{
    stop();
}

bool X11KeySource::start()
{
    if (m_display)
        return true;
    auto display = X11Display::open();
    auto grabDisplay = X11Display::open();
    if (!display || !grabDisplay)
        return false;
    Display* dpy = display->get();
    int event = 0;
    int error = 0;
    if (!XQueryExtension(dpy, "XInputExtension", &m_xiOpcode, &event, &error))
        return false;
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(dpy, &major, &minor) != Success)
        return false;

    unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
    XIEventMask mask{XIAllMasterDevices, int(sizeof(maskBits)), maskBits};
    XISetMask(maskBits, XI_RawKeyPress);
    XISetMask(maskBits, XI_RawKeyRelease);
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    XSync(dpy, False);
    m_display = std::move(display);
    m_grabDisplay = std::move(grabDisplay);

    // Keys already down when we start are the user's.
    m_down.clear();
    const int group = x11::currentGroup(dpy);
    for (quint32 keyCode = 8; keyCode < 256; ++keyCode) {
        if (x11::isKeyDown(dpy, keyCode))
            m_down.insert(keyCode, modifiersOfKeySym(x11::keySymOf(dpy, keyCode, group)));
    }

    m_listenOnly = !grab(XK_v, pasteLastMask, true);
    if (m_escapeGrabbed && !grab(XK_Escape, 0, true))
        m_listenOnly = true;

    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11KeySource::readEvents);
    m_grabNotifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_grabDisplay->get()), QSocketNotifier::Read);
    connect(m_grabNotifier.get(), &QSocketNotifier::activated, this, &X11KeySource::dropGrabbedEvents);
    readEvents();
    return true;
}

void X11KeySource::stop()
{
    m_notifier.reset();
    m_grabNotifier.reset();
    m_display.reset();
    m_grabDisplay.reset();
    m_down.clear();
}

void X11KeySource::setEscapeGrabbed(bool grabbed)
{
    if (grabbed == m_escapeGrabbed)
        return;
    m_escapeGrabbed = grabbed;
    if (!m_display)
        return;
    if (!grab(XK_Escape, 0, grabbed) && grabbed)
        m_listenOnly = true;
}

bool X11KeySource::grab(quint32 keySym, unsigned int modifiers, bool on)
{
    Display* dpy = m_grabDisplay->get();
    const KeyCode code = XKeysymToKeycode(dpy, keySym);
    if (code == 0)
        return false;
    const Window root = DefaultRootWindow(dpy);
    const bool done = m_grabDisplay->checked([&] {
        for (unsigned int variant : lockVariants) {
            if (on)
                XGrabKey(dpy, code, modifiers | variant, root, False, GrabModeAsync, GrabModeAsync);
            else
                XUngrabKey(dpy, code, modifiers | variant, root);
        }
    });
    dropGrabbedEvents();
    return done;
}

void X11KeySource::dropGrabbedEvents()
{
    if (!m_grabDisplay)
        return;
    // The grabbed keys arrive here; dropping them is the swallowing. The raw events of
    // the other connection report them.
    Display* dpy = m_grabDisplay->get();
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
    }
}

void X11KeySource::readEvents()
{
    if (!m_display)
        return;
    Display* dpy = m_display->get();
    while (m_display && XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != GenericEvent || event.xcookie.extension != m_xiOpcode)
            continue;
        if (!XGetEventData(dpy, &event.xcookie))
            continue;
        const int type = event.xcookie.evtype;
        if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
            const auto* raw = static_cast<XIRawEvent*>(event.xcookie.data);
            const quint32 keyCode = quint32(raw->detail);
            const auto serverTime = quint32(raw->time);
            XFreeEventData(dpy, &event.xcookie);
            handleRaw(type == XI_RawKeyPress, keyCode, serverTime);
            continue;
        }
        XFreeEventData(dpy, &event.xcookie);
    }
}

void X11KeySource::handleRaw(bool press, quint32 keyCode, quint32 serverTime)
{
    Display* dpy = m_display->get();
    KeyEvent event;
    const double readAt = Clock::current().uptime();
    event.time = m_serverTime.toUptime(serverTime, readAt);
    event.keyCode = keyCode;
    event.keySym = x11::keySymOf(dpy, keyCode, x11::currentGroup(dpy));
    event.synthetic = m_ledger && m_ledger->claim(keyCode, press, readAt);
    const KeyModifiers bits = modifiersOfKeySym(event.keySym);
    event.isRepeat = press && m_down.contains(keyCode);
    if (!event.synthetic) {
        if (press)
            m_down.insert(keyCode, bits);
        else
            m_down.remove(keyCode);
    }
    for (const KeyModifiers& held : std::as_const(m_down))
        event.modifiers |= held;
    if (bits) {
        if (event.isRepeat)
            return;
        event.kind = KeyEventKind::FlagsChanged;
    } else {
        event.kind = press ? KeyEventKind::KeyDown : KeyEventKind::KeyUp;
    }
    if (m_onEvent)
        m_onEvent(event);
}

} // namespace tovik::platform
