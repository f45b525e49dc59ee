#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "../support.h"
#include "ui/host/sheet.h"
#include "ui/host/view_host.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

using namespace tovik::ui;

namespace {

// A window whose root presents a 400 × 200 sheet while `shown` is true, behind a switch
// that can take the presenter out of the tree.
struct SheetWindow {
    SheetWindow()
        : host([this] {
            const View content = ColorView(Color::white());
            if (!presenterThere)
                return content;
            return sheet(content, Binding<bool>{[this] { return shown; }, [this](const bool& v) {
                                                    shown = v;
                                                    ++writes;
                                                }},
                         [] {
                             return VStack({Text(QStringLiteral("On the sheet")),
                                            Button([] {}, Text(QStringLiteral("Done"))).accessibilityLabel(QStringLiteral("Done"))})
                                 .frame(400, 200);
                         });
        })
    {
        host.environment().reduceMotion = true; // no slide: the sheet rests at once
        host.resize(900, 600);
        host.renderNow();
    }
    QList<SheetPanel*> sheets()
    {
        host.invalidate();
        host.renderNow();
        QApplication::processEvents();
        return openSheets(&host);
    }

    bool shown = false;
    bool presenterThere = true;
    int writes = 0;
    ViewHost host;
};

} // namespace

TEST(Sheet, HangsFromTheTopEdgeCentredAndFollowsTheWindow)
{
    SheetWindow window;
    EXPECT_TRUE(window.sheets().isEmpty());
    window.shown = true;
    const QList<SheetPanel*> open = window.sheets();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->restingGeometry(), QRect(250, 0, 400, 200));
    EXPECT_EQ(open[0]->geometry(), QRect(0, 0, 900, 600)); // the layer covers the window
    open[0]->host().renderNow();
    EXPECT_TRUE(findAccessible(open[0]->host().accessibilityTree(), QStringLiteral("On the sheet")));
    window.host.resize(1200, 700);
    QApplication::processEvents();
    EXPECT_EQ(open[0]->restingGeometry(), QRect(400, 0, 400, 200));
    // Redrawing the window keeps the one sheet.
    EXPECT_EQ(window.sheets(), open);
}

// A sheet that opens takes the focus as a modal does; opened by the pointer, its ring waits
// for the first Tab, which shows it where it is.
TEST(Sheet, TakesTheFocusOnItsFirstControl)
{
    SheetWindow window;
    window.shown = true;
    const QList<SheetPanel*> open = window.sheets();
    ASSERT_EQ(open.size(), 1);
    ViewHost& sheetHost = open[0]->host();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        sheetHost.renderNow();
    }
    const AccessibilityNode* done = findAccessible(sheetHost.accessibilityTree(), QStringLiteral("Done"));
    ASSERT_TRUE(done);
    EXPECT_EQ(sheetHost.focusedId(), done->focusId);
    EXPECT_FALSE(sheetHost.focusVisible());
    sheetHost.moveFocus(true);
    EXPECT_EQ(sheetHost.focusedId(), done->focusId);
    EXPECT_TRUE(sheetHost.focusVisible());
}

TEST(Sheet, TheProgramClosesItQuietlyAndTheSystemClosingItWritesFalse)
{
    SheetWindow window;
    window.shown = true;
    ASSERT_EQ(window.sheets().size(), 1);
    window.shown = false;
    EXPECT_TRUE(window.sheets().isEmpty());
    EXPECT_EQ(window.writes, 0);

    window.shown = true;
    const QList<SheetPanel*> open = window.sheets();
    ASSERT_EQ(open.size(), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(open[0], &escape);
    EXPECT_FALSE(window.shown);
    EXPECT_EQ(window.writes, 1);
    EXPECT_TRUE(window.sheets().isEmpty());
}

TEST(Sheet, LeavesWithItsPresenterAndIsNeverDrawnOffscreen)
{
    SheetWindow window;
    window.shown = true;
    ASSERT_EQ(window.sheets().size(), 1);
    window.presenterThere = false;
    EXPECT_TRUE(window.sheets().isEmpty());

    // An offscreen render has no window: the sheet is neither drawn nor opened.
    const QImage image = renderImage(sheet(ColorView(Color::white()).frame(300, 200), Binding<bool>::constant(true),
                                           [] { return ColorView(Color::black()).frame(100, 100); }));
    EXPECT_EQ(image.pixelColor(image.width() / 2, 20), QColor(Qt::white));
}

// The sheet dims the window it covers, and where it draws nothing the dimmed window shows
// (it used to replace those pixels with black).
TEST(Sheet, DimsTheWindowAndItsClearPartsShowIt)
{
    SheetWindow window;
    window.shown = true;
    ASSERT_EQ(window.sheets().size(), 1);
    const QImage shot = window.host.grab().toImage();
    const QColor outside = shot.pixelColor(20, 500);
    const QColor clearPart = shot.pixelColor(262, 190); // on the sheet, away from its text
    for (const QColor& c : {outside, clearPart}) {
        EXPECT_LT(c.red(), 200);
        EXPECT_GT(c.red(), 60);
    }
    EXPECT_EQ(outside, clearPart);
}
