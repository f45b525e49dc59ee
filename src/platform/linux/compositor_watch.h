#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <memory>

namespace tovik::platform {

class X11Display;

// Whether a compositing manager runs on the default X screen: the owner of the screen's
// _NET_WM_CM_S<n> selection, kept as XFixes reports each change of owner. The reports are
// read on the watch's own connection as the event loop turns, so asking never waits on the
// server. Main thread only.
class CompositorWatch {
public:
    // None without XFixes or an event loop to read the reports in. `display` is a connection
    // no one else reads events from.
    static std::unique_ptr<CompositorWatch> start(std::shared_ptr<X11Display> display);
    ~CompositorWatch();
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

    bool composites() const { return m_owned; }

private:
    CompositorWatch(std::shared_ptr<X11Display> display, int eventBase);
    void readEvents();

    std::shared_ptr<X11Display> m_display;
    int m_eventBase;
    bool m_owned = false;
    // The application owns it: a watch kept past the event loop only stops hearing.
    QPointer<QSocketNotifier> m_notifier;
};

} // namespace tovik::platform
