// The floating cards on a real X server without a compositing manager: the clear margin
// around a rounded card would show as a black square, so the window is shaped to the card.
#include "app/celebrations/pop_controller.h"
#include "app/pill/pill_controller.h"
#include "app/pill/serious_pill_view.h"
#include "core/concurrency/virtual_clock.h"
#include "core/seals/badges.h"
#include "app/notices/command_note.h"
#include "app/notices/notice_controller.h"
#include "platform/linux/x11_display.h"
#include "platform/screens/screens.h"
#include "ui/host/panels.h"
#include "ui/view/view.h"

#include "support/desktop_composites.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace tovik::test {
namespace {

// The window's bounding (or input) shape as the server keeps it; the whole window when unshaped.
QRegion boundingShape(Display* d, Window w, int kind = ShapeBounding)
{
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, kind, &count, &ordering);
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    return region;
}

class CardShape : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb")
            GTEST_SKIP() << "needs the X server of the test run";
        x = platform::X11Display::open();
        ASSERT_TRUE(x);
        int event = 0, error = 0;
        ASSERT_TRUE(XShapeQueryExtension(x->get(), &event, &error));
        ASSERT_FALSE(platform::Screens::system().compositing()) << "the test's X server runs no compositor";
        // The panels ask the view kit, which the program answers from the platform's screens.
        desktop.emplace([] { return platform::Screens::system().compositing(); });
    }
    // The shape once the server has the window and the shape of a frame that reaches `in`
    // (Qt's requests go on a connection of its own, so this one waits for them).
    QRegion shapeOf(QWidget& panel, const QList<QPoint>& in)
    {
        QRegion shape;
        waitUntil([&] {
            XSync(x->get(), False);
            shape = boundingShape(x->get(), Window(panel.winId()));
            return panel.isVisible() && !shape.contains(QPoint(1, 1)) &&
                   std::all_of(in.begin(), in.end(), [&](QPoint p) { return shape.contains(p); });
        });
        return shape;
    }

    // The pixel the screen shows at a point of a window, read from the root as a screenshot.
    QRgb onScreen(QWidget& window, QPoint at)
    {
        Display* d = x->get();
        XSync(d, False);
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(d, Window(window.winId()), DefaultRootWindow(d), at.x(), at.y(), &rx, &ry, &child);
        XImage* image = XGetImage(d, DefaultRootWindow(d), rx, ry, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return qRgb(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }

    std::shared_ptr<platform::X11Display> x;
    std::optional<test::ScopedDesktopComposites> desktop;
};

// Counts the hides a window goes through.
class HideCounter final : public QObject {
public:
    int hides = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        hides += event->type() == QEvent::Hide ? 1 : 0;
        return false;
    }
};

// The pill turns click-through on and off as the pointer crosses its chip: the window stays
// mapped (re-mapping it at that pace aborted the program on Wayland) and the server's input
// shape follows.
TEST_F(CardShape, ClickThroughChangesTheInputShapeWithoutRemappingThePanel)
{
    ui::FloatingPanel panel([] { return ui::ColorView(ui::Color::white()).frame(120, 40); });
    panel.setGeometry(200, 200, 120, 40);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.isVisible() && panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    const WId window = panel.winId();
    HideCounter counter;
    panel.installEventFilter(&counter);
    const auto input = [&] {
        XSync(x->get(), False);
        return boundingShape(x->get(), Window(panel.winId()), ShapeInput);
    };
    for (int round = 0; round < 3; ++round) {
        panel.setClickThrough(true);
        EXPECT_TRUE(waitUntil([&] { return input().isEmpty(); })) << "round " << round;
        panel.setClickThrough(false);
        EXPECT_TRUE(waitUntil([&] { return input().contains(QPoint(60, 20)); })) << "round " << round;
    }
    EXPECT_EQ(counter.hides, 0);
    EXPECT_EQ(panel.winId(), window);
    EXPECT_TRUE(panel.isVisible());
    panel.hide();
}

TEST_F(CardShape, ANoticeIsCutToItsRoundedCard)
{
    NoticeController notices(nullptr, nullptr);
    Notice n;
    n.icon.kind = Notice::Icon::Kind::warning;
    n.title = QStringLiteral("You’re offline");
    n.detail = QStringLiteral("Typed on your computer, without enhanced accuracy.");
    n.waits = true;
    notices.show(n);
    const QRect panel = notices.panel().rect();
    const QRegion shape = shapeOf(notices.panel(), {panel.center(), QPoint(24 + 28, panel.center().y())});
    // The 24-pt clear margin and the card's round corners are out, the card's middle in.
    EXPECT_FALSE(shape.contains(QPoint(1, 1)));
    EXPECT_FALSE(shape.contains(QPoint(26, 26)));
    EXPECT_TRUE(shape.contains(panel.center()));
    EXPECT_TRUE(shape.contains(QPoint(24 + 28, panel.center().y())));
    notices.hide();
}

TEST_F(CardShape, TheCommandNoteIsCutToItsCard)
{
    CommandNoteController notes(nullptr);
    notes.show(CommandNoteModel::Content::plain(QStringLiteral("Copied the answer"), QString()));
    const QRect panel = notes.panel().rect();
    const QRegion shape = shapeOf(notes.panel(), {panel.center()});
    EXPECT_FALSE(shape.contains(QPoint(1, 1)));
    EXPECT_TRUE(shape.contains(panel.center()));
}

// A window of a known colour filling the screen, below the panels: what a clear pixel of a
// panel must show.
struct Backdrop {
    const QColor colour{200, 40, 160};
    QWidget window;
    Backdrop()
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    }
};

// The moment card rises, grows and fades in inside a panel far larger than it: part way in,
// the rest of its place shows the window behind, not black; once it stands, its margin and
// round corners do. (The card's time is held still at each step.)
TEST_F(CardShape, TheMomentCardShowsTheDesktopAroundItsCard)
{
    Backdrop behind;
    VirtualClock clock;
    ScopedClock scoped(clock);
    PopController pop;
    pop.show(Moment::seals(QStringList{Badges::all().first().id}));
    ui::FloatingPanel& panel = pop.panel();
    const QRect card = pop.qaGeometry().card.toRect().translated(-panel.geometry().topLeft());
    ASSERT_FALSE(card.isEmpty());
    const QColor black(0, 0, 0);
    const QList<QPoint> top{card.topLeft() + QPoint(40, 1), card.topLeft() + QPoint(6, 6), QPoint(card.right() - 6, card.top() + 6)};
    clock.advance(0.35);
    panel.host().invalidate();
    ASSERT_TRUE(waitUntil([&] { return onScreen(panel, card.center()) != behind.colour.rgb(); })) << "the card part way in";
    shapeOf(panel, {card.center()});
    for (const QPoint at : top)
        EXPECT_EQ(QColor(onScreen(panel, at)), behind.colour) << "part way in, at " << at.x() << "," << at.y();

    clock.advance(3);
    panel.host().invalidate();
    const QRegion shape = shapeOf(panel, {card.center(), card.topLeft() + QPoint(40, 1)});
    EXPECT_FALSE(shape.contains(card.topLeft() + QPoint(1, 1))) << "the card's round corner";
    ASSERT_TRUE(waitUntil([&] { return onScreen(panel, card.topLeft() + QPoint(40, 1)) != behind.colour.rgb(); }));
    for (const QPoint at : {QPoint(2, 2), QPoint(panel.width() - 3, panel.height() - 3), card.topLeft() + QPoint(1, 1)})
        EXPECT_EQ(QColor(onScreen(panel, at)), behind.colour) << at.x() << "," << at.y();
    EXPECT_NE(QColor(onScreen(panel, card.topLeft() + QPoint(40, 1))), black) << "the card's top edge, shaped in and sent";
    pop.dismiss(true);
}

// Counts the presses a window takes.
class PressCounter final : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

// The input shape goes to the server without a wait on it: once the card stands, the server's
// shape is its two buttons; a real click on the card's body reaches the window beneath, and one
// on its button acts.
TEST_F(CardShape, TheMomentCardTakesThePointerOnlyOnItsButtons)
{
    Backdrop behind;
    PressCounter beneath;
    behind.window.installEventFilter(&beneath);
    VirtualClock clock;
    ScopedClock scoped(clock);
    PopController pop;
    std::optional<Moment> acted;
    pop.onAction = [&](const Moment& m) { acted = m; };
    const Moment moment = Moment::seals(QStringList{Badges::all().first().id});
    pop.show(moment);
    ui::FloatingPanel& panel = pop.panel();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
    // Painted as the window paints, which also cuts the window to the card.
    for (int frame = 0; frame < 180; ++frame) {
        clock.advance(1.0 / 60);
        panel.host().invalidate();
        panel.repaint();
        QCoreApplication::processEvents();
    }
    const PopController::Geometry g = pop.qaGeometry();
    ASSERT_EQ(g.targets.size(), 2u);
    QRegion buttons;
    for (const QRectF& target : g.targets)
        buttons += target.toAlignedRect().translated(-panel.geometry().topLeft());
    const QPoint panelAt = panel.geometry().topLeft();
    shapeOf(panel, {g.targets.front().center().toPoint() - panelAt, g.targets.back().center().toPoint() - panelAt});
    QRegion input;
    EXPECT_TRUE(waitUntil([&] {
        XSync(x->get(), False);
        input = boundingShape(x->get(), Window(panel.winId()), ShapeInput);
        return input == buttons;
    })) << "the server's input shape: " << input.boundingRect().x() << "," << input.boundingRect().y() << " "
        << input.boundingRect().width() << "x" << input.boundingRect().height();

    Display* d = x->get();
    const auto click = [&](QPointF at) {
        XTestFakeMotionEvent(d, -1, int(at.x()), int(at.y()), CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    };
    click(g.card.topLeft() + QPointF(12, 12));
    EXPECT_TRUE(waitUntil([&] { return beneath.presses == 1; })) << "a click on the card's body passes through";
    click(g.targets.front().center());
    EXPECT_TRUE(waitUntil([&] { return acted.has_value(); })) << "a click on its button lands on it";
    EXPECT_EQ(acted, moment);
    EXPECT_EQ(beneath.presses, 1);
}

// The pill's panel is far larger than the capsule it draws: all but the capsule shows through.
TEST_F(CardShape, ThePillShowsTheDesktopAroundItsCapsule)
{
    Backdrop behind;
    PillController pill;
    pill.show(PillState::of(PillState::Kind::listening));
    ui::FloatingPanel& panel = pill.panel();
    const QPoint body = pillCenter.toPoint() + QPoint(0, 5);
    shapeOf(panel, {body});
    ASSERT_TRUE(waitUntil([&] { return onScreen(panel, body) != behind.colour.rgb(); }));
    for (const QPoint at : {QPoint(2, 2), QPoint(panel.width() - 3, 2), QPoint(2, panel.height() - 3)})
        EXPECT_EQ(QColor(onScreen(panel, at)), behind.colour) << at.x() << "," << at.y();
    pill.finishAndHide();
}

} // namespace
} // namespace tovik::test
