#include "platform/linux/compositor_watch.h"
#include "platform/linux/selection_owner.h"
#include "platform/linux/x11_display.h"

#include <QByteArray>
#include <QCoreApplication>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>

namespace tovik::platform {

namespace {

Atom compositorSelection(Display* d)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d));
    return XInternAtom(d, name.constData(), False);
}

} // namespace

std::unique_ptr<CompositorWatch> CompositorWatch::start(std::shared_ptr<X11Display> display)
{
    if (!display || !QCoreApplication::instance())
        return nullptr;
    Display* d = display->get();
    const std::optional<int> eventBase = xfixesEventBase(d);
    if (!eventBase)
        return nullptr;
    std::unique_ptr<CompositorWatch> watch(new CompositorWatch(std::move(display), *eventBase));
    const Atom selection = compositorSelection(d);
    bool owned = false;
    const bool ok = watch->m_display->checked([&] { owned = watchSelectionOwner(d, selection) != None; });
    if (!ok)
        return nullptr;
    watch->m_owned = owned;
    watch->m_notifier = new QSocketNotifier(ConnectionNumber(d), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(watch->m_notifier, &QSocketNotifier::activated, watch->m_notifier, [raw = watch.get()] { raw->readEvents(); });
    // Reports that came in with the answers are in Xlib's queue already, not on the socket.
    watch->readEvents();
    return watch;
}

CompositorWatch::CompositorWatch(std::shared_ptr<X11Display> display, int eventBase)
    : m_display(std::move(display)), m_eventBase(eventBase)
{
}

CompositorWatch::~CompositorWatch()
{
    delete m_notifier.data();
}

void CompositorWatch::readEvents()
{
    Display* d = m_display->get();
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (const std::optional<unsigned long> owner = ownerAfter(event, m_eventBase))
            m_owned = *owner != None;
    }
}

} // namespace tovik::platform
