#include "platform/linux/x11_display.h"

#include <X11/Xlib.h>
#include <mutex>

namespace tovik::platform {

namespace {
std::mutex errorMutex;
bool errorSeen = false;

int recordError(Display*, XErrorEvent*)
{
    errorSeen = true;
    return 0;
}
} // namespace

std::shared_ptr<X11Display> X11Display::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::shared_ptr<X11Display>(new X11Display(display));
}

X11Display::~X11Display()
{
    XCloseDisplay(m_display);
}

bool X11Display::checked(const std::function<void()>& body) const
{
    std::lock_guard lock(errorMutex);
    XSync(m_display, False);
    errorSeen = false;
    auto* previous = XSetErrorHandler(recordError);
    body();
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return !errorSeen;
}

} // namespace tovik::platform
