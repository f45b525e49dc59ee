#include <gtest/gtest.h>

#include "platform/linux/desktop_presence.h"
#include "platform/linux/x11_display.h"
#include "support/test_support.h"

#include <QThread>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tovik::platform {
namespace {

// The idle time comes from the X server's screen-saver extension: input through XTest, as
// another program's or the user's, sets it back to nothing.
TEST(DesktopPresence, TheIdleTimeGrowsAndInputResetsIt)
{
    const std::shared_ptr<X11Display> display = X11Display::open();
    if (!display)
        GTEST_SKIP() << "needs the X server of the test run";
    DesktopPresence presence;
    XTestFakeMotionEvent(display->get(), -1, 10, 10, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    QThread::msleep(1300);
    EXPECT_GE(presence.secondsSinceInput(), 1.0);
    XTestFakeMotionEvent(display->get(), -1, 40, 40, CurrentTime);
    XSync(display->get(), False);
    EXPECT_LT(presence.secondsSinceInput(), 1.0);
    // Without logind's session (the test run has none) the screen counts as unlocked.
    EXPECT_FALSE(presence.screenLocked());
}

} // namespace
} // namespace tovik::platform
