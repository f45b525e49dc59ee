#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/components/hover_menu.h"
#include "app/design/calm.h"
#include "ui/access/accessibility.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::design::SVGIcon;
using tovik::ui::test::at;
using tovik::ui::test::near;
namespace Calm = tovik::design::Calm;

namespace {

QSizeF sizeOf(const View& v)
{
    Runtime rt;
    return rootSize(v, ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment());
}

QImage render(const View& v)
{
    RenderOptions o;
    o.background = Qt::black;
    return renderImage(v.colorScheme(ColorScheme::Dark), o);
}

int pixelsNear(const QImage& image, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), c, 12) ? 1 : 0;
    return n;
}

} // namespace

TEST(HoverMenu, PickClosesTheMenuBeforeTheActionRuns)
{
    bool open = true;
    QStringList log;
    const std::vector<HoverMenuItem> items = {
        HoverMenuItem::item(QStringLiteral("Copy"), SVGIcon::copy(), false, [&] { log << (open ? QStringLiteral("open") : QStringLiteral("closed")); }),
        HoverMenuItem::makeDivider(1),
        HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, [&] { log << QStringLiteral("deleted"); }),
    };
    ViewHost host([&] { return HoverMenu(items, [&] { open = false; }); });
    host.resize(230, 200);
    host.renderNow();
    const QPointF copy = findAccessible(host.accessibilityTree(), QStringLiteral("Copy"))->frame.center();
    host.pointerMove(copy);
    host.pointerPress(copy);
    host.pointerRelease(copy);
    EXPECT_FALSE(open);
    EXPECT_TRUE(log.isEmpty()) << "the action waits for a later turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{QStringLiteral("closed")});
}

TEST(HoverMenu, SizesDividersAndColours)
{
    EXPECT_EQ(sizeOf(HoverMenu({}, {})), QSizeF(230, 12));
    EXPECT_EQ(sizeOf(HoverMenu({}, {})).width(), sizeOf(HoverMenu({HoverMenuItem::item(QStringLiteral("A rather long title for a menu row"), SVGIcon::copy(), false, {})}, {})).width());

    // Two dividers are two rows (their own identities); each line is inset 8 from the inner edge.
    const View twoDividers = HoverMenu({HoverMenuItem::makeDivider(1), HoverMenuItem::makeDivider(2)}, {});
    EXPECT_EQ(sizeOf(twoDividers).height(), 12 + 2 * 9);
    const QImage lines = render(twoDividers);
    const QColor menu = at(lines, 12, 6 + 4.5);
    EXPECT_TRUE(near(at(lines, 6 + 7, 6 + 4.5), menu, 2)) << "left of the inset";
    EXPECT_FALSE(near(at(lines, 6 + 9, 6 + 4.5), menu, 2)) << "the line";
    EXPECT_FALSE(near(at(lines, 6 + 9, 6 + 9 + 4.5), menu, 2)) << "the second line";

    // A destructive row draws in the danger colour, a plain one does not.
    const QColor danger = Calm::danger().resolve(ColorScheme::Dark);
    EXPECT_GT(pixelsNear(render(HoverMenu({HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), true, {})}, {})), danger), 20);
    EXPECT_EQ(pixelsNear(render(HoverMenu({HoverMenuItem::item(QStringLiteral("Delete"), SVGIcon::trash(), false, {})}, {})), danger), 0);

    // A long tooltip stays on one line.
    EXPECT_EQ(sizeOf(CalmTooltip(QStringLiteral("Copy"))).height(),
              sizeOf(CalmTooltip(QStringLiteral("A tooltip far longer than any tooltip should be, still on one line"))).height());
}
