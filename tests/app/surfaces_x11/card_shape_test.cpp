// The floating cards on a real X server without a compositing manager: the clear margin
// around a rounded card would show as a black square, so the window is shaped to the card.
#include "app/notices/command_note.h"
#include "app/notices/notice_controller.h"
#include "platform/linux/x11_display.h"
#include "platform/screens/screens.h"
#include "ui/host/panels.h"
#include "ui/view/view.h"

#include "support/test_support.h"

#include <QGuiApplication>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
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
    }
    // The shape once the server has the window and its shape.
    QRegion shapeOf(QWidget& panel)
    {
        QRegion shape;
        waitUntil([&] {
            XSync(x->get(), False);
            shape = boundingShape(x->get(), Window(panel.winId()));
            return panel.isVisible() && !shape.isEmpty() && !shape.contains(QPoint(1, 1));
        });
        return shape;
    }

    std::shared_ptr<platform::X11Display> x;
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
    const QRegion shape = shapeOf(notices.panel());
    const QRect panel = notices.panel().rect();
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
    const QRegion shape = shapeOf(notes.panel());
    const QRect panel = notes.panel().rect();
    EXPECT_FALSE(shape.contains(QPoint(1, 1)));
    EXPECT_TRUE(shape.contains(panel.center()));
}

} // namespace
} // namespace tovik::test
