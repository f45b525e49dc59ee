#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/components/floating_layer.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/host/view_host.h"
#include "ui/text/text_view.h"

using namespace tovik;
using namespace tovik::components;
using namespace tovik::ui;

namespace {

// A shown window with two anchored squares, on a virtual clock.
struct Anchored {
    VirtualClock clock;
    ScopedClock scoped{clock};
    AnchorPtr a = std::make_shared<ScreenAnchor>();
    AnchorPtr b = std::make_shared<ScreenAnchor>();
    ViewHost host;
    Anchored()
        : host([this] {
            return HStack({AnchorReader(ColorView(Color::white()).frame(34, 34), a), AnchorReader(ColorView(Color::white()).frame(34, 34), b)});
        })
    {
        host.resize(200, 100);
        host.show();
        host.renderNow();
    }
    ~Anchored()
    {
        FloatingLayer::tooltip().close();
        FloatingLayer::menu().close();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
};

struct KeyCounter : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

} // namespace

TEST(FloatingLayer, PlacementIsNotKeptOnTheScreen)
{
    const QSize panel(100 + 56, 30 + 56);
    // Tooltip: content centred on the anchor, its bottom 8 above the anchor's top.
    struct Case {
        QRect anchor;
    };
    for (const QRect anchor : {QRect(0, 0, 34, 34), QRect(500, 400, 34, 34), QRect(1900, 1060, 36, 36)}) {
        const QRect tip(FloatingLayer::tooltipOrigin(anchor, panel) + QPoint(28, 28), panel - QSize(56, 56));
        EXPECT_EQ(tip.x() + tip.width() / 2, anchor.x() + anchor.width() / 2);
        EXPECT_EQ(tip.y() + tip.height(), anchor.y() - 8);
        const QRect menu(FloatingLayer::menuOrigin(anchor, panel) + QPoint(28, 28), panel - QSize(56, 56));
        EXPECT_EQ(menu.x() + menu.width(), anchor.x() + anchor.width());
        EXPECT_EQ(menu.y(), anchor.y() + anchor.height() + 6);
    }
    // At the top-left corner of the screen the tooltip goes off it; nothing moves it back.
    EXPECT_LT(FloatingLayer::tooltipOrigin(QRect(0, 0, 34, 34), panel).y(), 0);
    EXPECT_LT(FloatingLayer::tooltipOrigin(QRect(0, 0, 34, 34), panel).x(), 0);
    EXPECT_EQ(FloatingLayer::tipOrigin(QPoint(10, 20)), QPoint(-18, -8));
}

TEST(FloatingLayer, TooltipWaitsAndBelongsToItsAnchor)
{
    Anchored w;
    FloatingLayer& layer = FloatingLayer::tooltip();

    // In and out within 0.25 seconds: nothing shows.
    layer.showTooltip(QStringLiteral("Copy"), w.a);
    w.advance(0.2);
    layer.close(w.a);
    w.advance(1);
    EXPECT_EQ(layer.panel(), nullptr);

    layer.showTooltip(QStringLiteral("Copy"), w.a);
    w.advance(0.2);
    EXPECT_EQ(layer.panel(), nullptr);
    w.advance(0.1);
    ASSERT_NE(layer.panel(), nullptr);
    EXPECT_TRUE(layer.panel()->clickThrough());
    const QRect anchorRect = *w.a->screenRect();
    const QRect panel = layer.panel()->geometry();
    EXPECT_EQ(panel.y() + panel.height() - 28, anchorRect.y() - 8);

    // Another anchor's request: A's panel goes at once, B's comes 0.25 seconds later.
    layer.showTooltip(QStringLiteral("Delete"), w.b);
    EXPECT_EQ(layer.panel(), nullptr);
    // A leaving now must not cancel B's.
    layer.close(w.a);
    EXPECT_TRUE(layer.isPending());
    w.advance(0.3);
    ASSERT_NE(layer.panel(), nullptr);
    layer.close(w.a);
    EXPECT_NE(layer.panel(), nullptr);
    layer.close(w.b);
    EXPECT_EQ(layer.panel(), nullptr);

    // An anchor that has gone by the time the delay runs out shows nothing.
    auto gone = std::make_shared<ScreenAnchor>();
    layer.showTooltip(QStringLiteral("Gone"), gone);
    gone.reset();
    w.advance(1);
    EXPECT_EQ(layer.panel(), nullptr);
}

TEST(FloatingLayer, MenuClosesOnceByEveryPath)
{
    Anchored w;
    FloatingLayer& layer = FloatingLayer::menu();
    int closedA = 0, closedB = 0;
    bool panelGoneFirst = false;
    layer.showMenu(Text(QStringLiteral("A")), w.a, [&] {
        ++closedA;
        panelGoneFirst = layer.panel() == nullptr;
        layer.close(); // from inside: nothing more happens
    });
    ASSERT_NE(layer.panel(), nullptr);
    EXPECT_FALSE(layer.panel()->clickThrough());
    // Opening another closes the first before it shows.
    layer.showMenu(Text(QStringLiteral("B")), w.b, [&] { ++closedB; });
    EXPECT_EQ(closedA, 1);
    EXPECT_TRUE(panelGoneFirst);
    ASSERT_NE(layer.panel(), nullptr);

    // A key other than Escape is delivered and leaves it open; Escape closes it and is consumed.
    KeyCounter target;
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&target, &other);
    EXPECT_EQ(target.keys, 1);
    EXPECT_NE(layer.panel(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&target, &escape);
    EXPECT_EQ(target.keys, 1);
    EXPECT_EQ(layer.panel(), nullptr);
    EXPECT_EQ(closedB, 1);
    layer.close();
    EXPECT_EQ(closedB, 1);

    // An anchor in no window: the callback runs at once and nothing shows.
    int closedLone = 0;
    layer.showMenu(Text(QStringLiteral("C")), std::make_shared<ScreenAnchor>(), [&] { ++closedLone; });
    EXPECT_EQ(closedLone, 1);
    EXPECT_EQ(layer.panel(), nullptr);

    // Closing for another anchor leaves it open.
    int closedC = 0;
    layer.showMenu(Text(QStringLiteral("C")), w.a, [&] { ++closedC; });
    layer.close(w.b);
    EXPECT_EQ(closedC, 0);
    layer.close(w.a);
    EXPECT_EQ(closedC, 1);
}
