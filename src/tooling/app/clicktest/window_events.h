#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace tovik::clicktest {

// The self-test's windows sit off every screen, out of the user's way, so nothing reaches
// them through the X server's pointer: events are made here and handed straight to the
// window under a point, through the program's own event dispatch, as the window system
// would hand them on.

// Parks a window off the screen at `size`: each one 3000 px left of the one before, so
// that a window is known by its x alone. Shown without taking the focus.
QWidget& park(QWidget& window, QSize size);
// How many windows were parked so far in this process.
int parkedCount();

// A left click (press, then release at once) at a screen point; false when no window of
// the program lies there.
bool clickAt(QPoint screen);
// Turns the wheel over a screen point: notches toward the end of the page when positive.
bool wheelAt(QPoint screen, int notches);
// Presses and releases a key in a window: to its focused widget, else to the widget given.
void tapKey(QWidget& receiver, int key, const QString& text);

} // namespace tovik::clicktest
