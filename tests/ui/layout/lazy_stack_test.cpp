#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "../support.h"
#include "ui/host/view_host.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/lazy_stack.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

int placedRows(const Placed& root, int n)
{
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += find(root, QStringLiteral("r%1").arg(i)) ? 1 : 0;
    return count;
}

} // namespace

TEST(LazyVStack, OutsideAScrollViewPlacesEveryRowLikeAStack)
{
    Runtime rt;
    int built = 0;
    const View stack = LazyVStack(HAlign::Leading, 4, rowIds(5), [&](int i) {
        ++built;
        return ColorView(Color::white()).frame(10.0 * (i + 1), 20.0 + i);
    });
    const Placed root = layoutRoot(stack.frame({.maxHeight = kInfinity, .alignment = Alignment::top()}), QRectF(0, 0, 100, 400), rt, Environment{});
    double y = 0;
    for (int i = 0; i < 5; ++i) {
        const QRectF r = frameOf(root, QStringLiteral("r%1").arg(i));
        EXPECT_EQ(r, QRectF(0, y, 10.0 * (i + 1), 20.0 + i)) << i;
        y += 20 + i + 4;
    }
}

TEST(LazyVStack, InAScrollViewBuildsOnlyTheRowsInView)
{
    const int n = 10000;
    int built = 0;
    ManualTimeSource clock;
    ViewHost host([&] {
        return ScrollView(LazyVStack(HAlign::Leading, 0, rowIds(n), [&](int) {
            ++built;
            return ColorView(Color::white()).frame(std::nullopt, 40);
        }, 100));
    });
    host.setTimeSource(&clock);
    host.resize(300, 200);
    host.renderNow();
    EXPECT_LT(built, 40);
    EXPECT_LE(placedRows(host.placed(), n), 9); // 200 in view and 100 below
    EXPECT_EQ(frameOf(host.placed(), QStringLiteral("r0")).top(), 0);

    // Scroll 4,000 points: row 100 is at the top, the first rows are gone.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(150, 100), QPointF(150, 100), QPoint(0, -400), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &wheel);
    }
    built = 0;
    host.renderNow();
    EXPECT_LT(built, 40);
    EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("r100")).top(), 0);
    EXPECT_EQ(find(host.placed(), QStringLiteral("r0")), nullptr);
    EXPECT_EQ(find(host.placed(), QStringLiteral("r150")), nullptr);

    // The end of the list is reachable: the content is 10,000 rows tall.
    for (int i = 0; i < 2000; ++i) {
        QWheelEvent wheel(QPointF(150, 100), QPointF(150, 100), QPoint(0, -400), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&host, &wheel);
        if (i % 200 == 0)
            host.renderNow();
    }
    host.renderNow();
    EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("r9999")).bottom(), 200);
}

TEST(LazyVStack, UnseenRowsCountWithTheMeanHeightUntilLaidOut)
{
    // Rows alternate 20 and 60 points; until seen they count as the mean of those seen.
    Runtime rt;
    const View stack = LazyVStack(HAlign::Leading, 0, rowIds(100), [](int i) { return ColorView(Color::white()).frame(std::nullopt, i % 2 ? 60 : 20); });
    const QSizeF first = rootSize(stack, {300.0, std::nullopt}, rt, Environment{});
    EXPECT_DOUBLE_EQ(first.height(), 100 * 20); // only row 0 was measured
    layoutRoot(stack, QRectF(0, 0, 300, 4000), rt, Environment{}); // lays out all (no scroll view)
    EXPECT_DOUBLE_EQ(rootSize(stack, {300.0, std::nullopt}, rt, Environment{}).height(), 50 * 20 + 50 * 60);
}

TEST(LazyVStack, AClippedCardThousandsOfRowsTallDrawsWhatShows)
{
    // A rounded, clipped card of 5,000 rows in a scroll view: scrolled into its middle it
    // draws its rows (through a rectangle clip, no card-sized layer); at its end the
    // corners are still rounded.
    const int n = 5000;
    ManualTimeSource clock;
    ViewHost host([&] {
        return ScrollView(LazyVStack(HAlign::Leading, 0, rowIds(n), [](int i) {
                              return ColorView(i % 2 ? Color::rgb(255, 0, 0) : Color::rgb(0, 0, 255)).frame(std::nullopt, 40);
                          })
                              .clipShape(Shape::roundedRect(16))
                              .padding(10));
    });
    host.setTimeSource(&clock);
    host.resize(300, 200);
    host.renderNow();
    auto scrollBy = [&](int dy, int times) {
        for (int i = 0; i < times; ++i) {
            QWheelEvent wheel(QPointF(150, 100), QPointF(150, 100), QPoint(0, dy), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&host, &wheel);
            host.renderNow();
        }
    };
    auto pixel = [&](QPointF p) {
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        paintTree(image, host.placed(), 2, host.runtime(), Qt::black);
        return at(image, p.x(), p.y());
    };
    // At the top the card's upper corners are round and its sides straight below them.
    EXPECT_TRUE(near(pixel({10.5, 10.5}), Qt::black, 40));
    EXPECT_TRUE(near(pixel({10.5, 60}), Qt::red, 2));
    EXPECT_TRUE(near(pixel({150, 11}), Qt::blue, 2));
    scrollBy(-4000, 10); // 40,000 points down: row 999 (red) ends 10 below the top, row 1000 (blue) follows
    EXPECT_TRUE(near(pixel({150, 5}), Qt::red, 2));
    EXPECT_TRUE(near(pixel({10.5, 5}), Qt::red, 2)) << "the card's straight edge";
    EXPECT_TRUE(near(pixel({150, 45}), Qt::blue, 2));
    EXPECT_TRUE(near(pixel({5, 45}), Qt::black, 2)) << "outside the card";
    scrollBy(-40000, 10); // the end: the last row's bottom corners are round
    EXPECT_TRUE(near(pixel({150, 200 - 10 - 20}), Qt::red, 2));
    EXPECT_TRUE(near(pixel({10.5, 200 - 10.5}), Qt::black, 40));
}

TEST(LazyVStack, AListKeptAsAViewFollowsTheListShownInBetween)
{
    // A view value kept by its owner and shown again after another list took its place
    // must lay out its own rows, not the rows it last saw.
    Runtime rt;
    auto list = [](std::vector<QString> rows, double height) {
        return LazyVStack(HAlign::Leading, 0, std::move(rows), [height](int) { return ColorView(Color::white()).frame(std::nullopt, height); });
    };
    const View kept = list(rowIds(3), 20);
    std::vector<QString> other = rowIds(3);
    other.push_back(QStringLiteral("extra"));
    EXPECT_EQ(placedRows(layoutRoot(kept, QRectF(0, 0, 100, 400), rt, Environment{}), 3), 3);
    const Placed shownOther = layoutRoot(list(other, 20), QRectF(0, 0, 100, 400), rt, Environment{});
    EXPECT_NE(find(shownOther, QStringLiteral("extra")), nullptr);
    const Placed back = layoutRoot(kept, QRectF(0, 0, 100, 400), rt, Environment{});
    EXPECT_EQ(find(back, QStringLiteral("extra")), nullptr);
    EXPECT_EQ(placedRows(back, 3), 3);
    EXPECT_DOUBLE_EQ(rootSize(kept, {100.0, std::nullopt}, rt, Environment{}).height(), 60);
}
