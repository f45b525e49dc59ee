#include "platform/linux/xsettings_watch.h"
#include "platform/linux/x11_display.h"

#include <optional>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tovik::platform {

namespace {

QByteArray selectionName(Display* d) { return "_XSETTINGS_S" + QByteArray::number(DefaultScreen(d)); }

// The owner's block; a round trip. Inside a checked call: the owner may be gone.
QByteArray fetch(Display* d, Window owner, Atom settings)
{
    QByteArray block;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The manager's block is small; 64 KiB of it is far more than any holds.
    if (XGetWindowProperty(d, owner, settings, 0, 16384, False, settings, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (type == settings && format == 8)
            block = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
        XFree(data);
    }
    return block;
}

} // namespace

QByteArray XSettingsWatch::ask(X11Display& display)
{
    Display* d = display.get();
    QByteArray block;
    display.checked([&] {
        const Window owner = XGetSelectionOwner(d, XInternAtom(d, selectionName(d).constData(), False));
        if (owner != None)
            block = fetch(d, owner, XInternAtom(d, "_XSETTINGS_SETTINGS", False));
    });
    return block;
}

std::unique_ptr<XSettingsWatch> XSettingsWatch::start(std::shared_ptr<X11Display> display)
{
    if (!display)
        return nullptr;
    Display* d = display->get();
    int eventBase = 0, errorBase = 0, major = 1, minor = 0;
    if (!XFixesQueryExtension(d, &eventBase, &errorBase) || !XFixesQueryVersion(d, &major, &minor))
        return nullptr;
    std::unique_ptr<XSettingsWatch> watch(new XSettingsWatch(std::move(display), eventBase));
    const QByteArray selection = selectionName(d);
    Window owner = None;
    // Heard before asked: a change of owner between the two is reported after the answer.
    const bool ok = watch->m_display->checked([&] {
        watch->m_selection = XInternAtom(d, selection.constData(), False);
        watch->m_settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
        XFixesSelectSelectionInput(d, DefaultRootWindow(d), watch->m_selection,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        owner = XGetSelectionOwner(d, watch->m_selection);
    });
    if (!ok)
        return nullptr;
    watch->follow(owner);
    return watch;
}

XSettingsWatch::XSettingsWatch(std::shared_ptr<X11Display> display, int eventBase)
    : m_display(std::move(display)), m_eventBase(eventBase)
{
}

void XSettingsWatch::follow(unsigned long owner)
{
    Display* d = m_display->get();
    m_owner = owner;
    m_block.clear();
    if (owner == None)
        return;
    QByteArray block;
    // Heard before read, as above. A window gone meanwhile is an error here, and its owner's
    // end is reported next.
    const bool ok = m_display->checked([&] {
        XSelectInput(d, owner, PropertyChangeMask);
        block = fetch(d, owner, m_settings);
    });
    if (ok)
        m_block = block;
}

QByteArray XSettingsWatch::block()
{
    std::lock_guard lock(m_mutex);
    Display* d = m_display->get();
    // The reports already on the socket: reading them sends nothing.
    std::optional<Window> owner;
    bool changed = false;
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == m_eventBase + XFixesSelectionNotify) {
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            // A window destroyed or a client gone takes its selection with it.
            owner = notify.subtype == XFixesSetSelectionOwnerNotify ? notify.owner : None;
        } else if (event.type == PropertyNotify && event.xproperty.window == m_owner && event.xproperty.atom == m_settings) {
            changed = true;
        }
    }
    if (owner)
        follow(*owner);
    else if (changed)
        follow(m_owner);
    return m_block;
}

} // namespace tovik::platform
