#include <gtest/gtest.h>

#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/interact/hover_surface.h"
#include "ui/layout/stack.h"
#include "ui/text/text_view.h"

using namespace tovik::ui;

namespace {

struct Seen {
    std::vector<bool>* hovered;
    View body(const ButtonConfiguration& c) const
    {
        hovered->push_back(c.isHovered);
        return c.label;
    }
};

} // namespace

// A row that lights under the pointer holds a button with a style of its own: the row's style
// sees the hover, the button keeps its own style, and the row is no button to a screen reader.
TEST(HoverSurface, FollowsThePointerThroughItsStyleAndLeavesInnerButtonsTheirs)
{
    std::vector<bool> row, inner;
    int runs = 0;
    ViewHost host([&] {
        const View action = Button([&] { ++runs; }, Text(u"Open"_qs).frame(30, 20)).buttonStyle(Seen{&inner});
        return HoverSurface(HStack(VAlign::Center, 0, {ColorView(Color::black()).frame(70, 20), action}), Seen{&row});
    });
    host.resize(100, 20);
    host.renderNow();
    ASSERT_FALSE(row.empty());
    EXPECT_FALSE(row.back());
    const size_t innerBefore = inner.size();

    host.pointerMove({10, 10});
    host.renderNow();
    EXPECT_TRUE(row.back());
    host.pointerMove({85, 10});
    host.renderNow();
    EXPECT_TRUE(row.back());
    ASSERT_GT(inner.size(), innerBefore);
    EXPECT_TRUE(inner.back());
    host.pointerPress({85, 10});
    host.pointerRelease({85, 10});
    EXPECT_EQ(runs, 1);
    host.pointerLeave();
    host.renderNow();
    EXPECT_FALSE(row.back());

    int buttons = 0;
    std::function<void(const AccessibilityNode&)> walk = [&](const AccessibilityNode& n) {
        buttons += n.role == u"button"_qs;
        for (const AccessibilityNode& c : n.children)
            walk(c);
    };
    walk(host.accessibilityTree());
    EXPECT_EQ(buttons, 1) << "only the inner button";
}
