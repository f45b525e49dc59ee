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
    // server reported no error for the requests body made.
    bool checked(const std::function<void()>& body) const;

private:
    explicit X11Display(Display* display) : m_display(display) {}
    Display* m_display;
};

} // namespace tovik::platform
