#pragma once

#include <QPoint>

typedef struct _XDisplay Display;

namespace tovik::clicktest {

// The X server's own pointer (and keyboard), moved and pressed through XTest as a hand would: the
// program gets real events, through the window manager and its own event loop.
class RealPointer {
public:
    RealPointer();
    ~RealPointer();
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;

    bool available() const { return m_dpy != nullptr; }
    void moveTo(QPoint screen);
    void press();
    void release();
    // Turns the wheel: notches toward the end of the page when positive, toward its start when negative.
    void wheel(int notches);
    // Presses and releases a key of the keyboard, by its X keysym.
    void tapKey(unsigned long keysym);

private:
    Display* m_dpy = nullptr;
};

} // namespace tovik::clicktest
