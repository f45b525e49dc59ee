#include "app/clicktest/real_pointer.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tovik::clicktest {

RealPointer::RealPointer()
{
    m_dpy = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_dpy && !XTestQueryExtension(m_dpy, &event, &error, &major, &minor)) {
        XCloseDisplay(m_dpy);
        m_dpy = nullptr;
    }
}

RealPointer::~RealPointer()
{
    if (m_dpy)
        XCloseDisplay(m_dpy);
}

void RealPointer::moveTo(QPoint screen)
{
    if (!m_dpy)
        return;
    XTestFakeMotionEvent(m_dpy, -1, screen.x(), screen.y(), CurrentTime);
    XFlush(m_dpy);
}

void RealPointer::press()
{
    if (!m_dpy)
        return;
    XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
    XFlush(m_dpy);
}

void RealPointer::release()
{
    if (!m_dpy)
        return;
    XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
    XFlush(m_dpy);
}

void RealPointer::wheel(int notches)
{
    if (!m_dpy)
        return;
    const unsigned int button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(m_dpy, button, True, CurrentTime);
        XTestFakeButtonEvent(m_dpy, button, False, CurrentTime);
    }
    XFlush(m_dpy);
}

void RealPointer::tapKey(unsigned long keysym)
{
    if (!m_dpy)
        return;
    const KeyCode code = XKeysymToKeycode(m_dpy, KeySym(keysym));
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(m_dpy, code, False, CurrentTime);
    XFlush(m_dpy);
}

} // namespace tovik::clicktest
