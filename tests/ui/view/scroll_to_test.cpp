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

// A still render starts a scroll view at the top, unless a view kept in sight (a row drawn
// hovered) lies past its edge: then it scrolls as little as shows it. Live, nothing moves.
TEST(KeptInSight, AStillRenderScrollsAsLittleAsShowsTheView)
{
    const auto page = [](std::optional<int> kept) {
        std::vector<View> rows;
        for (int i = 0; i < 20; ++i) {
            const View row = ColorView(i == kept ? Color::rgb(255, 0, 0) : Color::white()).frame(std::nullopt, 50).id(QStringLiteral("r%1").arg(i));
            rows.push_back(i == kept ? KeptInSight(row) : row);
        }
        return ScrollView(VStack(HAlign::Leading, 0, std::move(rows)), false).frame(100, 200);
    };
    const auto redRows = [](const QImage& image) {
        QList<int> out;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(50, y) == QColor(255, 0, 0))
                out.append(y);
        return out;
    };
    struct Case {
        const char* name;
        std::optional<int> kept;
        int first, last; // the red row's lines in the picture; -1 where none shows
    };
    const Case cases[] = {
        {"in sight already", 1, 50, 99},
        {"below: its bottom comes to the edge", 12, 150, 199},
        {"none kept", std::nullopt, -1, -1},
    };
    for (const Case& c : cases) {
        const QList<int> red = redRows(renderImage(page(c.kept), {.scale = 1}));
        EXPECT_EQ(red.isEmpty() ? -1 : red.first(), c.first) << c.name;
        EXPECT_EQ(red.isEmpty() ? -1 : red.last(), c.last) << c.name;
    }

    // Live, the scroll view stays where the user left it.
    ViewHost live([&] { return page(12); });
    live.resize(100, 200);
    live.renderNow();
    EXPECT_DOUBLE_EQ(frameOf(live.placed(), QStringLiteral("r12")).top(), 600);
}
