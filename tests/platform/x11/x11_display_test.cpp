// Requests sent without waiting on the server: their errors still reach the log, and a checked
// call still answers for its own requests alone.
#include "core/log/log.h"
#include "platform/linux/x11_display.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

// Xlib's macros after every C++ header that could meet them.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace tovik::platform {
namespace {

TEST(X11Display, AnErrorOfARequestSentWithoutAWaitIsLoggedAsTheLoopTurns)
{
    const std::shared_ptr<X11Display> x = X11Display::open();
    if (!x || QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs the X server of the test run";
    Display* d = x->get();
    QStringList logged;
    // Unset however the test ends: the hook holds the list.
    struct Unhook {
        ~Unhook() { Log::setOnError({}); }
    } unhook;
    Log::setOnError([&](const QString& text) {
        if (text.startsWith(u"X error"))
            logged.append(text);
    });
    int event = 0, error = 0;
    ASSERT_TRUE(XShapeQueryExtension(d, &event, &error));
    // A window gone by the time its shape arrives, as a panel's may be.
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, gone);
    XSync(d, False);
    XRectangle rect{0, 0, 4, 4};
    const auto shape = [&] { XShapeCombineRectangles(d, gone, ShapeInput, 0, 0, &rect, 1, ShapeSet, Unsorted); };

    const unsigned long before = NextRequest(d);
    x->send("input shape", shape);
    EXPECT_EQ(NextRequest(d), before + 1) << "the shape alone went out, no wait on the server";
    EXPECT_TRUE(test::waitUntil([&] { return !logged.isEmpty(); }, std::chrono::seconds(5)));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.first().startsWith(u"X error in input shape: BadWindow")) << logged.first().toStdString();

    // An error of a request sent before is not the checked call's; its own is, and is not logged.
    x->send("input shape", shape);
    EXPECT_TRUE(x->checked([&] { XNoOp(d); }));
    EXPECT_EQ(logged.size(), 2);
    EXPECT_FALSE(x->checked(shape));
    EXPECT_EQ(logged.size(), 2);
}

} // namespace
} // namespace tovik::platform
