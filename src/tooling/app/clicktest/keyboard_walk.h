#pragma once

#include "app/clicktest/click_check.h"
#include "app/clicktest/focus_read.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tovik::clicktest {

// How the walk's keys reach the window: as Qt key events handed to the focused widget, or
// as real key presses through the desktop (XTest on X11, a virtual keyboard on Wayland), the
// way a user's keyboard goes.
enum class KeyPath { Qt, Desktop };

// A key sent once the press held (none: 0, the focus read as the press left it), and what must
// hold after it: the control the focus is then on (read through AT-SPI in the surface, or in
// the window once the surface is gone), and the models' side.
struct KeyStep {
    int key = 0;
    QString focus;
    std::function<bool()> holds = [] { return true; };
};

struct KeyboardWalk {
    QString name;
    std::function<void()> setUp;
    KeyPath keys = KeyPath::Qt;
    // Set when a modal is open: every focused element lies in the dialog of this name (or,
    // for `anyModal`, in the dialog the first stop lies in), and none of `hidden` (controls
    // of the page under it) is in the tree.
    QString modal;
    QStringList hidden;
    // After the walk, Space presses the first element again (after these keys: arrows moving
    // inside its group) and this judges it.
    QString pressName; // the control pressed; the first stop when empty
    // Otherwise the first of these the walk met (a modal's Cancel, Close or Done).
    QStringList pressAny;
    std::vector<int> moveKeys;
    std::function<bool()> pressed = [] { return true; };
    int maxTabs = 80;
    // The window read, when not the one the keys go to (a pop-up menu's own window).
    std::function<QWidget*()> surface;
    // The least time from the set-up to the first Tab (a key the set-up holds).
    int leastSettleMs = 0;
    // The surface gives its text box the keyboard a moment after it opens: the walk starts
    // from there.
    bool boxTakesKeyboard = false;
    // Keys after the press (a menu it opened moved through, picked from, closed).
    std::vector<KeyStep> then;
};

// The `modal` of a walk whose dialog is the one its first stop lies in.
inline const QString anyModal = QStringLiteral("*");

// A check that Tabs from the first control to the end and round again, reads each focused
// element's role and name, Shift+Tabs back once and presses the first with Space; it fails
// on a control with no name, a Tab that lands on nothing or leaves the modal, and a page
// under the modal left in the tree.
Check keyboardWalkCheck(KeyboardWalk walk, QWidget& window);

// Holds a key on the desktop's keyboard (XTest, or the virtual keyboard on Wayland) for
// `holdMs`, from `afterMs` from now: a trigger key held as a user holds it.
void holdKey(unsigned keySym, int afterMs, int holdMs);

} // namespace tovik::clicktest
