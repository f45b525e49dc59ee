#pragma once

#include <functional>
#include <memory>

using Display = struct _XDisplay;

namespace tovik::platform {

// One Xlib connection to the display of $DISPLAY, closed with its last holder.
class X11Display {
public:
    // None when there is no X display to talk to.
    static std::shared_ptr<X11Display> open();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    Display* get() const { return m_display; }

    // Runs body with X errors caught instead of ending the process; true when the
    // server reported no error for the requests body made. Waits on the server twice.
    bool checked(const std::function<void()>& body) const;

    // Sends body's requests without waiting on the server, for requests whose failure the
    // caller has nothing to do about. An error the server reports for them is logged as
    // "X error in <what>: ..." once it is read: as the event loop turns (a connection
    // no one else reads events from, main thread), else at the next call on this connection.
    // Never ends the process.
    void send(const char* what, const std::function<void()>& body);

private:
    explicit X11Display(Display* display);
    void readErrors();

    struct Sent;
    Display* m_display;
    std::unique_ptr<Sent> m_sent;
};

} // namespace tovik::platform
