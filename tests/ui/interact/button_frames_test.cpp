#include <gtest/gtest.h>

#include "ui/access/accessibility.h"
#include "ui/draw/color.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/layout/stack.h"
#include "ui/render/fast_paths.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;

namespace {

// A look that follows the press and the hover, as the app's buttons do.
struct Lit {
    View body(const ButtonConfiguration& c) const
    {
        return c.label.padding(8).background(
            ColorView(c.isPressed ? Color::hex(QStringLiteral("#E8B04B")) : c.isHovered ? Color::hex(QStringLiteral("#2A3B4C")) : Color::hex(QStringLiteral("#101418"))));
    }
};

// A look that follows the hover alone, and says so.
struct HoverOnly {
    View body(const ButtonConfiguration& c) const
    {
        return c.label.padding(8).background(ColorView(c.isHovered ? Color::hex(QStringLiteral("#2A3B4C")) : Color::hex(QStringLiteral("#101418"))));
    }
    bool showsPress() const { return false; }
};

} // namespace

// A press and a hover change how a button draws: the window around it is neither built nor
// laid out again for them. Its tap may change anything the window shows, announced or not
// (a plain counter here): that takes the whole pass, so the window shows it.
TEST(ButtonFrames, APressIsDrawnAloneAndATapRedrawsTheWindow)
{
    const FastPathScope partial(FastPath::partialRepaint, true);
    int builds = 0;
    int taps = 0;
    ViewHost host([&] {
        ++builds;
        return VStack(HAlign::Leading, 8,
                      {Text(QStringLiteral("Taps %1").arg(taps)),
                       Button([&] { ++taps; }, Text(QStringLiteral("Go"))).buttonStyle(Lit{})});
    });
    host.resize(200, 120);
    host.renderNow();
    ASSERT_EQ(builds, 1);
    const AccessibilityNode* go = findAccessible(host.accessibilityTree(), QStringLiteral("Go"));
    ASSERT_NE(go, nullptr);
    const QPointF at = go->frame.center();
    const QPoint corner = (go->frame.topLeft() + QPointF(2, 2)).toPoint();
    const QRgb idle = host.image().pixel(corner);

    host.pointerMove(at);
    host.renderNow();
    const QRgb hovered = host.image().pixel(corner);
    host.pointerPress(at);
    host.renderNow();
    const QRgb pressed = host.image().pixel(corner);
    EXPECT_EQ(builds, 1);
    EXPECT_NE(hovered, idle);
    EXPECT_NE(pressed, hovered);

    host.pointerRelease(at);
    host.renderNow();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(findAccessible(host.accessibilityTree(), QStringLiteral("Taps 1")), nullptr);
    EXPECT_EQ(host.image().pixel(corner), hovered);
}

// A look that draws no press asks for no frame when pressed: a bare label, and a style that says
// it shows none. The tap still runs and redraws the window.
TEST(ButtonFrames, APressOfALookWithoutOneAsksForNoFrame)
{
    const FastPathScope partial(FastPath::partialRepaint, true);
    for (const bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "a style showing no press" : "a bare label");
        int taps = 0;
        ViewHost host([&] {
            const View go = Button([&] { ++taps; }, Text(QStringLiteral("Go")));
            return VStack(HAlign::Leading, 8, {Text(QStringLiteral("Taps %1").arg(taps)), styled ? go.buttonStyle(HoverOnly{}) : go});
        });
        host.resize(200, 120);
        host.renderNow();
        const AccessibilityNode* go = findAccessible(host.accessibilityTree(), QStringLiteral("Go"));
        ASSERT_NE(go, nullptr);
        const QPointF at = go->frame.center();
        host.pointerMove(at);
        host.renderNow();
        host.pointerPress(at);
        EXPECT_FALSE(host.needsFrame());
        host.pointerRelease(at);
        EXPECT_TRUE(host.needsFrame());
        host.renderNow();
        EXPECT_EQ(taps, 1);
        EXPECT_NE(findAccessible(host.accessibilityTree(), QStringLiteral("Taps 1")), nullptr);
    }
}
