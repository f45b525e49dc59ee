#include <gtest/gtest.h>

#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/interact/hover_surface.h"
#include "ui/interact/shown_state.h"
#include "ui/render/offscreen.h"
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

// What a render shows in place of the pointer reaches a surface's style as its own hover, by
// the surface's name: in still renders, and in a live window only when the state asks so.
TEST(HoverSurface, IsShownHoveredByNameInRendersAndInALiveWindowWhenAsked)
{
    struct Case {
        const char* what;
        ShownState shown;
        bool render;
        bool hovered;
    };
    const QString name = u"row-2"_qs;
    const Case cases[] = {
        {"named, in a render", {.hovered = {u"row-1"_qs, name}}, true, true},
        {"another name, in a render", {.hovered = {u"row-1"_qs}}, true, false},
        {"named, in a live window", {.hovered = {name}}, false, false},
        {"named and live, in a live window", {.hovered = {name}, .live = true}, false, true},
        {"a tooltip or a menu alone lights nothing", {.tooltip = name, .menuOpen = name}, true, false},
    };
    for (const Case& c : cases) {
        std::vector<bool> seen;
        const auto build = [&] {
            return HoverSurface(ColorView(Color::black()).frame(40, 20), Seen{&seen}, name)
                .environment(shownStateKey(), std::make_shared<const ShownState>(c.shown));
        };
        if (c.render) {
            renderImage(build());
        } else {
            ViewHost host(build);
            host.resize(40, 20);
            host.renderNow();
        }
        ASSERT_FALSE(seen.empty()) << c.what;
        EXPECT_EQ(seen.back(), c.hovered) << c.what;
    }
    // A surface without a name is no render's to light.
    std::vector<bool> seen;
    renderImage(HoverSurface(ColorView(Color::black()).frame(40, 20), Seen{&seen})
                    .environment(shownStateKey(), std::make_shared<const ShownState>(ShownState{.hovered = {QString()}})));
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back());
}
