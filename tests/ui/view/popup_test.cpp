#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "../support.h"
#include "core/concurrency/virtual_clock.h"
#include "ui/host/panels.h"
#include "ui/host/popup_presenter.h"
#include "ui/host/view_host.h"
#include "ui/text/text_view.h"
#include "ui/view/popup.h"

using namespace tovik;
using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// A shown window whose squares present pop-ups as the test says, on a virtual clock.
struct Popups {
    VirtualClock clock;
    ScopedClock scoped{clock};
    bool showA = true;
    Popup a = Popup::menu(false, ColorView(Color::white()).frame(100, 30), [this] { ++dismissedA; a.isPresented = false; });
    Popup b = Popup::menu(false, ColorView(Color::white()).frame(60, 20), [this] { ++dismissedB; b.isPresented = false; });
    int dismissedA = 0, dismissedB = 0;
    ViewHost host;
    Popups()
        : host([this] {
            return HStack(VAlign::Top, 0, {showA ? ColorView(Color::white()).frame(34, 34).modifier(a).id(u"a"_qs) : EmptyView(),
                                           ColorView(Color::white()).frame(34, 34).modifier(b).id(u"b"_qs)})
                .padding(40)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
        })
    {
        host.resize(300, 200);
        host.show();
        host.renderNow();
    }
    void update()
    {
        host.invalidate();
        host.renderNow();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
    FloatingPanel* panel() { return host.popups().panel(); }
    // The panel's content on screen, inside its 28-point margin.
    QRect content() { return panel()->geometry().adjusted(28, 28, -28, -28); }
    QPoint square(int i) { return host.mapToGlobal(QPoint(40 + 34 * i, 40)); }
};

struct KeyCounter : QWidget {
    int keys = 0;
    int presses = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(Popup, PlacementOnEachEdgeAndOnTheScreen)
{
    const QRectF anchor(100, 100, 40, 20);
    const QSizeF size(80, 30);
    struct Case {
        PopupPlacement placement;
        QRectF expected;
    };
    const Case cases[] = {
        {{PopupEdge::Below, PopupAlign::Leading, 6}, {100, 126, 80, 30}},
        {{PopupEdge::Below, PopupAlign::Trailing, 6}, {60, 126, 80, 30}}, // a menu: right edges lined up
        {{PopupEdge::Above, PopupAlign::Center, 8}, {80, 62, 80, 30}},    // a tooltip: centred, 8 above
        {{PopupEdge::Trailing, PopupAlign::Leading, 4}, {144, 100, 80, 30}},
        {{PopupEdge::Leading, PopupAlign::Trailing, 4}, {16, 90, 80, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupFrame(anchor, size, c.placement), c.expected) << int(c.placement.edge) << int(c.placement.along);
    EXPECT_EQ(Popup::menu(true, EmptyView(), {}).placement.edge, PopupEdge::Below);
    EXPECT_EQ(Popup::tooltip(true, EmptyView()).placement.gap, 8);

    // Kept on the screen: the other side when the preferred one has no room, then slid.
    const QRectF screen(0, 0, 1000, 800);
    const PopupPlacement below{PopupEdge::Below, PopupAlign::Leading, 6, true};
    EXPECT_EQ(popupFrame({100, 700, 200, 40}, {230, 300}, below, screen), QRectF(100, 394, 230, 300));
    EXPECT_EQ(popupFrame({900, 100, 80, 40}, {230, 300}, below, screen).right(), 1000);
    const PopupPlacement above{PopupEdge::Above, PopupAlign::Center, 8, true};
    EXPECT_EQ(popupFrame({200, 0, 34, 34}, {100, 30}, above, screen), QRectF(167, 42, 100, 30));
    const PopupPlacement trailing{PopupEdge::Trailing, PopupAlign::Leading, 6, true};
    EXPECT_EQ(popupFrame({950, 100, 40, 40}, {100, 30}, trailing, screen), QRectF(844, 100, 100, 30));
    // No room on either side: it stays on the preferred one, slid inside.
    EXPECT_EQ(popupFrame({100, 300, 40, 40}, {100, 500}, below, screen), QRectF(100, 300, 100, 500));
    // A menu opened low on the screen opens above its button; tooltips are placed as asked.
    EXPECT_EQ(popupFrame({700, 560, 200, 34}, {260, 330}, Popup::menu(true, EmptyView(), {}).placement, screen),
              QRectF(640, 224, 260, 330));
    EXPECT_EQ(popupFrame({0, 0, 34, 34}, {100, 30}, Popup::tooltip(true, EmptyView()).placement, screen).y(), -38);
}

TEST(Popup, OnePanelPerHostAndEveryWayOfDismissingIt)
{
    Popups w;
    w.a.isPresented = true;
    w.update();
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_FALSE(w.panel()->clickThrough());
    // Right-aligned under its square, slid inside the screen where that would pass its left edge.
    const QRect asked(w.square(0) + QPoint(34 - 100, 34 + 6), QSize(100, 30));
    EXPECT_EQ(w.content(), asked.translated(std::max(0, -asked.left()), 0));

    // Presenting another closes the first, telling its owner.
    w.b.isPresented = true;
    w.update();
    EXPECT_EQ(w.dismissedA, 1);
    w.update();
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_EQ(w.content().size(), QSize(60, 20));

    // A key other than Escape goes on and changes nothing; Escape closes and is consumed.
    KeyCounter other;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_qs);
    QApplication::sendEvent(&other, &key);
    EXPECT_EQ(other.keys, 1);
    EXPECT_NE(w.panel(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    EXPECT_EQ(other.keys, 1);
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedB, 1);
    w.update();
    EXPECT_EQ(w.dismissedB, 1);

    // A click in another window closes it and reaches its target.
    w.a.isPresented = true;
    w.update();
    ASSERT_NE(w.panel(), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&other, &press);
    EXPECT_EQ(other.presses, 1);
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedA, 2);

    // Its view stopping presenting it: it goes, and nobody is told.
    w.a.isPresented = true;
    w.update();
    w.a.isPresented = false;
    w.update();
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedA, 2);

    // Its view leaving the tree: it goes, and the owner is told.
    w.a.isPresented = true;
    w.update();
    w.showA = false;
    w.update();
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedA, 3);

    // Closed from inside (a picked row): at once.
    w.b.isPresented = true;
    w.update();
    ASSERT_NE(w.panel(), nullptr);
    dismissPopup(&w.host.runtime());
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedB, 2);

    // In a window that is not showing, a menu is dismissed at once.
    w.host.hide();
    w.b.isPresented = true;
    w.update();
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(w.dismissedB, 3);
}

// A pop-up shown by a binding: Escape closes it by setting the binding false, and setting it
// false (a row picked) closes the panel as soon as its host hears of the change.
TEST(Popup, ABindingPresentsItAndClosingSetsItFalse)
{
    bool open = true;
    const Binding<bool> presented{[&] { return open; }, [&](const bool& v) { open = v; }};
    ViewHost host([&] {
        return ColorView(Color::white())
            .frame(34, 34)
            .modifier(Popup::menu(presented, ColorView(Color::white()).frame(60, 20)))
            .padding(40)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
    });
    host.resize(300, 200);
    host.show();
    host.renderNow();
    ASSERT_NE(host.popups().panel(), nullptr);
    KeyCounter other;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    EXPECT_FALSE(open);
    EXPECT_EQ(host.popups().panel(), nullptr);

    presented.set(true);
    host.invalidate();
    host.renderNow();
    ASSERT_NE(host.popups().panel(), nullptr);
    presented.set(false);
    host.invalidate(); // as the binding's owner does: the panel goes before the next layout
    EXPECT_EQ(host.popups().panel(), nullptr);
}

// A press in the window closes a tooltip, shown or waiting, before the press's action runs.
TEST(Popup, APressClosesATooltip)
{
    Popups w;
    int dismissed = 0;
    w.b = Popup::tooltip(true, ColorView(Color::white()).frame(60, 20), [&] { ++dismissed; });
    w.update();
    w.advance(0.3);
    ASSERT_NE(w.panel(), nullptr);
    w.host.pointerPress({5, 5});
    EXPECT_EQ(w.panel(), nullptr);
    EXPECT_EQ(dismissed, 1);
    w.host.pointerRelease({5, 5});

    w.update();
    EXPECT_TRUE(w.host.popups().isPending());
    w.host.pointerPress({5, 5});
    w.advance(0.3);
    EXPECT_EQ(w.panel(), nullptr) << "a waiting tip is called off";
    w.host.pointerRelease({5, 5});
}

TEST(Popup, TooltipsWaitLetThePointerThroughAndGiveWayToMenus)
{
    Popups w;
    w.a = Popup::tooltip(true, ColorView(Color::white()).frame(100, 30));
    w.update();
    EXPECT_TRUE(w.host.popups().isPending());
    w.advance(0.2);
    EXPECT_EQ(w.panel(), nullptr);
    // Leaving before the delay runs out: nothing shows.
    w.a.isPresented = false;
    w.update();
    w.advance(1);
    EXPECT_EQ(w.panel(), nullptr);

    w.a.isPresented = true;
    w.update();
    w.advance(0.3);
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_TRUE(w.panel()->clickThrough());
    EXPECT_EQ(w.content(), QRect(w.square(0) + QPoint(17 - 50, -8 - 30), QSize(100, 30)));
    // Escape is no business of a tooltip.
    KeyCounter other;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    EXPECT_EQ(other.keys, 1);
    EXPECT_NE(w.panel(), nullptr);

    // A menu takes the panel at once; the tooltip comes back only after it has gone.
    w.b.isPresented = true;
    w.update();
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_FALSE(w.panel()->clickThrough());
    w.b.isPresented = false;
    w.update();
    EXPECT_TRUE(w.host.popups().isPending());
    w.advance(0.3);
    ASSERT_NE(w.panel(), nullptr);
    EXPECT_TRUE(w.panel()->clickThrough());
}

TEST(Popup, StillRenderDrawsItInPlaceOverEverything)
{
    // A 40-point square at (40, 40), then a black band drawn after it where the menu falls.
    auto page = [](Popup popup) {
        return ZStack(Alignment::topLeading(),
                      {ColorView(Color::rgb(0, 0, 255)).frame(40, 40).modifier(popup).padding(EdgeInsets{40, 40, 0, 0}),
                       ColorView(Color::black()).frame(200, 40).padding(Edge::Top, 90)})
            .frame(200, 200, Alignment::topLeading());
    };
    const View red = ColorView(Color::rgb(255, 0, 0)).frame(60, 30);
    const QImage closed = renderImage(page(Popup::menu(false, red, {})));
    EXPECT_TRUE(near(at(closed, 30, 100), Qt::black));

    // Right-aligned 6 points below the square: x 20…80, y 86…116, over the band.
    const QImage menu = renderImage(page(Popup::menu(true, red, {})));
    for (const QPointF p : {QPointF(22, 88), QPointF(78, 114), QPointF(30, 100)})
        EXPECT_TRUE(near(at(menu, p.x(), p.y()), Qt::red)) << p.x() << "," << p.y();
    EXPECT_TRUE(near(at(menu, 18, 100), Qt::black));
    EXPECT_TRUE(near(at(menu, 30, 84), Qt::transparent));

    // A tooltip centred 8 points above: x 30…90, y 2…32.
    const QImage tip = renderImage(page(Popup::tooltip(true, red)));
    EXPECT_TRUE(near(at(tip, 32, 4), Qt::red));
    EXPECT_TRUE(near(at(tip, 88, 30), Qt::red));
    EXPECT_TRUE(near(at(tip, 60, 36), Qt::transparent));
}
