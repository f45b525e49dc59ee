#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "app/components/page_scaffold.h"
#include "ui/host/view_host.h"
#include "ui/render/offscreen.h"
#include "ui/support.h"

using namespace tovik::components;
using namespace tovik::ui;
using tovik::ui::test::frameOf;

namespace {

View probe(const QString& name, double height = 100)
{
    return ColorView(Color::white()).frame(std::nullopt, height).id(name);
}

// A page laid out live (scrolling on) in a window of the given size.
struct Laid {
    Runtime runtime;
    Placed root;
    Laid(const CalmPage& page, QSizeF window)
    {
        Environment env;
        root = layoutRoot(page.body(), QRectF(QPointF(0, 0), window), runtime, env);
    }
    QRectF operator[](const QString& name) const { return frameOf(root, name); }
};

CalmPage page(PageWidth width, bool side = false)
{
    CalmPage p;
    p.title = QStringLiteral("Dictionary");
    p.width = width;
    if (side)
        p.side = probe(QStringLiteral("side"));
    p.content = probe(QStringLiteral("content"));
    return p;
}

void scroll(ViewHost& host, QPointF at, int dy)
{
    QWheelEvent wheel(at, at, QPoint(0, dy), QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
    host.renderNow();
}

} // namespace

TEST(PageScaffold, WidthRulesAndMargins)
{
    struct Case {
        const char* name;
        PageWidth width;
        bool side;
        double window;
        double x, w;          // the content column
        double sideX = -1;    // the side column, when there is one
    };
    // clang-format off
    const Case cases[] = {
        {"centered wide",     PageWidth::centered(920), false, 1200, 56 + (1088 - 920) / 2.0, 920},
        {"centered narrow",   PageWidth::centered(920), false,  800, 56, 800 - 112},
        {"full",              PageWidth::full(),        false, 1200, 56, 1200 - 96},
        {"full with side",    PageWidth::full(),        true,  1200, 56, 1200 - 96 - 332, 56 + 1200 - 96 - 332 + 32},
        {"reading",           PageWidth::reading(),     false, 1500, 56, 720},
        {"reading with side", PageWidth::reading(),     true,  1500, 56, 720, 56 + 720 + 32},
        {"reading narrow",    PageWidth::reading(),     false,  600, 56, 600 - 96},
    };
    // clang-format on
    for (const Case& c : cases) {
        Laid laid(page(c.width, c.side), {c.window, 900});
        const QRectF content = laid[QStringLiteral("content")];
        EXPECT_DOUBLE_EQ(content.x(), c.x) << c.name;
        EXPECT_DOUBLE_EQ(content.width(), c.w) << c.name;
        if (c.side) {
            EXPECT_DOUBLE_EQ(laid[QStringLiteral("side")].x(), c.sideX) << c.name;
            EXPECT_DOUBLE_EQ(laid[QStringLiteral("side")].width(), 300) << c.name;
        }
    }
}

TEST(PageScaffold, HeaderKeepsItsHeightAndTheSubtitlePlace)
{
    auto header = [](std::optional<QString> subtitle, std::optional<View> accessory) {
        const View v = CalmPageHeader{QStringLiteral("Snippets"), subtitle, accessory}.body();
        Runtime rt;
        return rootSize(v, ProposedSize::unspecified(), rt, RenderOptions::snapshotEnvironment());
    };
    const QSizeF bare = header(std::nullopt, std::nullopt);
    EXPECT_GE(bare.height(), 34);
    EXPECT_GE(header(std::nullopt, ColorView(Color::white()).frame(10, 10)).height(), 34);
    EXPECT_DOUBLE_EQ(header(QString(), std::nullopt).width(), bare.width() + 16); // an empty subtitle keeps its gap
    EXPECT_GT(header(QStringLiteral("12 words"), std::nullopt).width(), bare.width() + 16);
}

TEST(PageScaffold, VerticalPlacesWithAndWithoutPinnedArea)
{
    const double window = 1200;
    CalmPage plain = page(PageWidth::full(), true);
    plain.titleGap = 32;
    Laid a(plain, {window, 900});
    const double headerHeight = a[QStringLiteral("content")].y() - 24 - 32;
    EXPECT_GE(headerHeight, 34);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("side")].y(), 0); // level with the space above the title

    for (double gap : {24.0, 60.0}) {
        CalmPage pinned = page(PageWidth::full(), true);
        pinned.titleGap = gap;
        pinned.pinned = probe(QStringLiteral("pinned"), 40);
        Laid b(pinned, {window, 900});
        const QRectF p = b[QStringLiteral("pinned")];
        EXPECT_DOUBLE_EQ(p.y(), 24 + headerHeight + gap);
        EXPECT_DOUBLE_EQ(p.x(), 56);
        EXPECT_DOUBLE_EQ(p.width(), window - 96); // the same column as the content and side
        EXPECT_DOUBLE_EQ(b[QStringLiteral("content")].y(), p.bottom() + 32) << "whatever the title gap";
        EXPECT_DOUBLE_EQ(b[QStringLiteral("side")].y(), p.bottom());
    }

    // Not scrolling, short content stays at the top.
    CalmPage still = page(PageWidth::full());
    still.scrolls = false;
    Laid c(still, {window, 900});
    EXPECT_DOUBLE_EQ(c[QStringLiteral("content")].y(), 24 + headerHeight + 32);
}

TEST(PageScaffold, PinnedAreaStaysWhileTheContentScrolls)
{
    for (bool withPinned : {false, true}) {
        CalmPage p = page(PageWidth::full());
        p.content = probe(QStringLiteral("content"), 2000);
        if (withPinned)
            p.pinned = probe(QStringLiteral("pinned"), 40);
        ManualTimeSource clock;
        ViewHost host([p] { return p.body(); });
        host.setTimeSource(&clock);
        host.resize(1000, 600);
        host.renderNow();
        const double contentY = frameOf(host.placed(), QStringLiteral("content")).y();
        const double pinnedY = frameOf(host.placed(), QStringLiteral("pinned")).y();
        scroll(host, {500, 400}, -100);
        const double moved = contentY - frameOf(host.placed(), QStringLiteral("content")).y();
        EXPECT_GT(moved, 0) << withPinned;
        if (withPinned) {
            EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("pinned")).y(), pinnedY);
        }

        // The bottom padding of 48 scrolls with the content: at the end, 48 points under it.
        for (int i = 0; i < 40; ++i)
            scroll(host, {500, 400}, -120);
        EXPECT_DOUBLE_EQ(frameOf(host.placed(), QStringLiteral("content")).bottom(), 600 - 48) << withPinned;
    }
}
