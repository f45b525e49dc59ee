#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/stack.h"
#include "ui/time/time_source.h"
#include "ui/view/scroll_to.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// Twenty rows of 50 points in a scroll view 200 points high; the proxy is kept for the test.
struct Scrolled {
    ManualTimeSource clock{0};
    ScrollProxy proxy;
    ViewHost host{[this] {
        return ScrollView(ScrollViewReader([this](const ScrollProxy& p) {
            proxy = p;
            std::vector<View> rows;
            for (const QString& id : rowIds(20))
                rows.push_back(ColorView(Color::white()).frame(std::nullopt, 50).id(id));
            return VStack(HAlign::Leading, 0, std::move(rows));
        }));
    }};

    Scrolled()
    {
        host.setTimeSource(&clock);
        host.resize(300, 200);
        host.renderNow();
    }
    // Passes until the scroll-to has settled, the clock moved by step between them.
    void settle(double step = 0)
    {
        for (int i = 0; i < 40; ++i) {
            clock.advance(step);
            host.renderNow();
        }
    }
    double top(const QString& row) const { return frameOf(host.placed(), row).top(); }
};

} // namespace

TEST(ScrollTo, MovesAsLittleAsNeededToShowTheView)
{
    Scrolled s;
    struct Case {
        const char* row;
        double top; // where the row lies in the scroll view afterwards
    };
    const Case cases[] = {
        {"r12", 150}, // below: its bottom comes to the bottom edge
        {"r10", 50},  // visible already: nothing moves
        {"r2", 0},    // above: its top comes to the top edge
        {"r19", 150}, // the last row: no further than the content's end
    };
    for (const Case& c : cases) {
        const QString row = QString::fromLatin1(c.row);
        s.proxy.scrollTo(row);
        s.settle();
        EXPECT_DOUBLE_EQ(s.top(row), c.top) << c.row;
    }
    s.proxy.scrollTo(QStringLiteral("no-such-row"));
    s.settle();
    EXPECT_DOUBLE_EQ(s.top(QStringLiteral("r19")), 150);
}

TEST(ScrollTo, FollowsTheAnimationAndYieldsToTheWheel)
{
    Scrolled s;
    s.proxy.scrollTo(QStringLiteral("r12"), Animation::easeOut(0.25));
    s.host.renderNow();
    s.clock.advance(0.1);
    s.host.renderNow();
    s.host.renderNow();
    const double midway = s.top(QStringLiteral("r12"));
    EXPECT_GT(midway, 150);
    EXPECT_LT(midway, 600);
    s.settle(0.05);
    EXPECT_DOUBLE_EQ(s.top(QStringLiteral("r12")), 150);

    // A wheel turned while it moves stops it where the wheel left it.
    s.proxy.scrollTo(QStringLiteral("r0"), Animation::easeOut(0.25));
    s.host.renderNow();
    s.clock.advance(0.05);
    s.host.renderNow();
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&s.host, &wheel);
    s.host.renderNow();
    const double afterWheel = s.top(QStringLiteral("r0"));
    s.settle(0.05);
    EXPECT_DOUBLE_EQ(s.top(QStringLiteral("r0")), afterWheel);
    EXPECT_LT(afterWheel, 0);
}

TEST(ScrollTo, DoesNothingOutsideAScrollView)
{
    ScrollProxy proxy;
    const auto content = [&proxy](const ScrollProxy& p) {
        proxy = p;
        std::vector<View> rows;
        for (const QString& id : rowIds(20))
            rows.push_back(ColorView(Color::white()).frame(std::nullopt, 50).id(id));
        return VStack(HAlign::Leading, 0, std::move(rows));
    };
    ViewHost plain([&] { return ScrollViewReader(content); });
    plain.resize(300, 200);
    plain.renderNow();
    const double before = frameOf(plain.placed(), QStringLiteral("r0")).top();
    proxy.scrollTo(QStringLiteral("r12"));
    plain.renderNow();
    plain.renderNow();
    EXPECT_DOUBLE_EQ(frameOf(plain.placed(), QStringLiteral("r0")).top(), before);

    ScrollProxy().scrollTo(QStringLiteral("r12")); // a proxy never placed: nothing
}
