#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QWheelEvent>

#include "../support.h"
#include "calm_page.h"
#include "settings_row.h"
#include "ui/draw/canvas.h"
#include "ui/host/view_host.h"
#include "ui/text/text_layout.h"

using namespace tovik::ui;
using namespace tovik::ui::test;
using example::CalmPage;
using example::PageWidth;

namespace {

View block(const QString& name, double h) { return ColorView(Color::white()).frame(std::nullopt, h).id(name); }

Placed layPage(const CalmPage& page, QSizeF window, Runtime& rt)
{
    return layoutRoot(page.body(), QRectF(QPointF(), window), rt, Environment{});
}

} // namespace

TEST(PageScaffold, WidthRulesAndMargins)
{
    struct Case {
        const char* what;
        PageWidth width;
        bool side;
        double window;
        double contentX;
        double contentWidth;
    };
    const std::vector<Case> cases = {
        {"centred, narrow window: as wide as the space allows", PageWidth::centered(920), false, 800, 56, 688},
        {"centred, wide window: 920 wide and centred", PageWidth::centered(920), false, 1400, 240, 920},
        {"full: trailing margin 40", PageWidth::full(), false, 1000, 56, 904},
        {"reading without side: 720", PageWidth::reading(), false, 1600, 56, 720},
        {"reading with side: 1052 for content, gap and side", PageWidth::reading(), true, 1600, 56, 720},
    };
    for (const Case& c : cases) {
        CalmPage page{u"Dictionary"_qs, std::nullopt, c.width};
        page.content = block(u"content"_qs, 100);
        if (c.side)
            page.side = block(u"sidecol"_qs, 50);
        Runtime rt;
        const Placed p = layPage(page, {c.window, 900}, rt);
        const QRectF content = frameOf(p, u"content"_qs);
        EXPECT_NEAR(content.left(), c.contentX, 0.01) << c.what;
        EXPECT_NEAR(content.width(), c.contentWidth, 0.01) << c.what;
        if (c.side) {
            const QRectF side = frameOf(p, u"side"_qs);
            EXPECT_EQ(side.width(), 300) << c.what;
            EXPECT_NEAR(side.left() - content.right(), 32, 0.01) << c.what;
            // The side column's top is level with the space 24 points above the title row.
            EXPECT_NEAR(side.top(), 0, 0.01) << c.what;
        }
    }
}

TEST(PageScaffold, TitleRowBaselineAndMinimumHeight)
{
    CalmPage page{u"Snippets"_qs, u"12 saved"_qs, PageWidth::full()};
    page.accessory = ColorView(Color::white()).frame(20, 10);
    page.content = block(u"content"_qs, 100);
    page.scrolls = false;
    Runtime rt;
    const Placed p = layPage(page, {1000, 800}, rt);
    const QRectF title = frameOf(p, u"title"_qs), sub = frameOf(p, u"subtitle"_qs);
    const double titleBase = title.top() + QFontMetricsF(example::calmTitle().qfont()).ascent();
    const double subBase = sub.top() + QFontMetricsF(example::calmBody().qfont()).ascent();
    EXPECT_NEAR(titleBase, subBase, 0.01);
    EXPECT_NEAR(sub.left() - title.right(), 16, 0.01);
    const QRectF block = frameOf(p, u"titleBlock"_qs);
    EXPECT_GE(block.height(), 34);
    EXPECT_EQ(block.top(), 24);
    // Not scrolling and short: the content sits at the top, titleGap under the title row.
    EXPECT_NEAR(frameOf(p, u"content"_qs).top(), 24 + block.height() + 32, 0.01);

    // An absent subtitle shows nothing; an empty one keeps its place and spacing.
    page.subtitle.reset();
    Runtime rt2;
    EXPECT_EQ(frameOf(layPage(page, {1000, 800}, rt2), u"subtitle"_qs).width(), -1);
    page.subtitle = QString();
    Runtime rt3;
    const Placed withEmpty = layPage(page, {1000, 800}, rt3);
    EXPECT_NE(find(withEmpty, u"subtitle"_qs), nullptr);

    // Read as one heading.
    ViewHost host([&] { return page.body(); });
    host.resize(1000, 800);
    host.renderNow();
    const AccessibilityNode* heading = findAccessible(host.accessibilityTree(), u"Snippets"_qs);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role, u"heading"_qs);
}

TEST(PageScaffold, PinnedAreaStaysWhileContentScrolls)
{
    CalmPage page{u"History"_qs, std::nullopt, PageWidth::full(), 24};
    page.pinned = block(u"pinned"_qs, 40);
    page.content = block(u"content"_qs, 2000);
    ViewHost host([&] { return page.body(); });
    host.resize(1000, 600);
    host.renderNow();
    const QRectF pinned = frameOf(host.placed(), u"pinned"_qs);
    const QRectF content = frameOf(host.placed(), u"content"_qs);
    EXPECT_NEAR(content.top() - pinned.bottom(), 32, 0.01); // 32 below the pinned area, whatever titleGap is
    QWheelEvent wheel(QPointF(500, 400), QPointF(500, 400), QPoint(0, -100), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host, &wheel);
    host.renderNow();
    EXPECT_EQ(frameOf(host.placed(), u"pinned"_qs), pinned);
    EXPECT_NEAR(frameOf(host.placed(), u"content"_qs).top(), content.top() - 100, 0.01);
}

TEST(CalmButton, SizesColoursAndHover)
{
    auto sized = [](bool compact) {
        Runtime rt;
        return rootSize(example::calmButton(u"Save"_qs, example::ButtonStyle::Primary, true, compact, [] {}),
                        ProposedSize::unspecified(), rt, Environment{});
    };
    const QSizeF normal = sized(false), compact = sized(true);
    EXPECT_NEAR(normal.width() - compact.width(), 8, 0.01);
    EXPECT_NEAR(normal.height() - compact.height(), 4, 0.01);

    ManualTimeSource clock(0);
    bool enabled = true;
    int clicks = 0;
    ViewHost host([&] {
        return example::calmButton(u"Save"_qs, example::ButtonStyle::Primary, enabled, false, [&] { ++clicks; })
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .background(ColorView(Color::black()));
    });
    host.setTimeSource(&clock);
    host.resize(200, 100);
    host.renderNow();
    const double dpr = host.devicePixelRatioF();
    auto probe = [&] { return host.image().pixelColor(int(100 * dpr), int(50 * dpr - 12 * dpr)); };
    EXPECT_TRUE(near(probe(), QColor(0x22, 0xC9, 0x9A)));
    host.pointerMove({100, 50});
    host.renderNow();
    clock.advance(0.075);
    host.renderNow();
    const QColor midway = probe();
    EXPECT_FALSE(near(midway, QColor(0x22, 0xC9, 0x9A)));
    EXPECT_FALSE(near(midway, QColor(0x2B, 0xD6, 0xA6)));
    clock.advance(0.2);
    host.renderNow();
    EXPECT_TRUE(near(probe(), QColor(0x2B, 0xD6, 0xA6)));

    enabled = false;
    host.invalidate();
    host.renderNow();
    clock.advance(0.3);
    host.renderNow();
    EXPECT_TRUE(near(probe(), QColor(int(0x22 * 0.4), int(0xC9 * 0.4), int(0x9A * 0.4)), 4));
    host.pointerPress({100, 50});
    host.pointerRelease({100, 50});
    EXPECT_EQ(clicks, 0);
}

TEST(CanvasDrawing, PillBodyClipsItsOperationsAndNoteTextSitsOnItsBaseline)
{
    // The frame drawing of the pill, reduced to what the kit must provide: a body
    // capsule growing up from y = cy + 15, every operation clipped 1 pt inside it, a
    // blurred glow, and a note title whose baseline sits 22.6 pt below the card top.
    const QPointF c(200, 95);
    const View pill = Canvas([c](GraphicsContext& ctx, QSizeF) {
        const QRectF body(c.x() - 60, c.y() + 15 - 30, 120, 30);
        ctx.fill(Shape::capsule().path(body), Color::black());
        ctx.stroke(Shape::capsule().inset(0.5).path(body), Color::rgb(48, 48, 47), 1);
        ctx.copy([&](GraphicsContext& ops) {
            ops.clip(Shape::capsule().inset(1).path(body));
            QPainterPath bar;
            bar.addRect(QRectF(c.x() - 100, c.y() - 2, 200, 4)); // wider than the body
            ops.fill(bar, Color::hex(u"#45F0BC"_qs));
            ops.copy([&](GraphicsContext& glow) {
                glow.addBlur(4);
                QPainterPath dot;
                dot.addEllipse(QPointF(c.x() + 40, c.y()), 3, 3);
                glow.fill(dot, Color::white());
            });
        });
        const QRectF card(c.x() - 80, 10, 160, 52);
        ctx.fill(Shape::roundedRect(13, CornerStyle::Circular).path(card), Color::black());
        const ResolvedText title = ctx.resolve(StyledText(u"HHHH"_qs).font(Font::system(12, FontWeight::Medium)).color(Color::white()));
        ctx.draw(title, QPointF(card.left() + 14, card.top() + 22.6 - title.firstBaseline()), UnitPoint::topLeading());
    });
    const QImage img = renderImage(pill.frame(400, 124), {.scale = 2});
    EXPECT_TRUE(near(at(img, 200, 95), QColor(0x45, 0xF0, 0xBC)));   // the bar inside the body
    EXPECT_EQ(at(img, 120, 95).alpha(), 0);                          // beyond the body: clipped away
    EXPECT_GT(at(img, 240, 92).red(), 30);                           // the glow spreads above the dot
    // The title's letters end on the baseline, 22.6 pt below the card's top (10 + 22.6).
    int lastInk = -1;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixelColor(int((200 - 80 + 16) * 2), y).red() > 128)
            lastInk = y;
    EXPECT_NEAR(lastInk / 2.0, 32.6, 0.75);
}

TEST(SettingsCard, RowsPlaceTheirControlOnTheRightAndCaptionsWrap)
{
    bool launch = false;
    const Binding<bool> binding{[&] { return launch; }, [&](const bool& v) { launch = v; }};
    auto lay = [&](double width) {
        Runtime rt;
        return layoutRoot(example::generalCard(binding, [] {}).frame(width, std::nullopt), QRectF(0, 0, width, 600), rt,
                          Environment{});
    };
    const Placed wide = lay(480);
    const QRectF row = frameOf(wide, u"first"_qs), control = frameOf(wide, u"switch"_qs);
    EXPECT_NEAR(control.right(), 460, 0.01) << "20 in from the card's edge";
    EXPECT_EQ(control.size(), QSizeF(44, 26));
    EXPECT_NEAR(control.center().y(), row.center().y(), 0.01) << "centred against the title and caption";
    EXPECT_NEAR(frameOf(wide, u"last"_qs).top(), row.bottom(), 0.01);

    const Placed narrow = lay(240);
    EXPECT_GT(frameOf(narrow, u"caption"_qs).height(), 1.5 * frameOf(wide, u"caption"_qs).height())
        << "a narrow card wraps the caption and grows the row";
    EXPECT_GT(frameOf(narrow, u"first"_qs).height(), row.height());
}

TEST(SettingsCard, TheSwitchTogglesAndTheButtonWearsThePressStyle)
{
    bool launch = false;
    int chosen = 0;
    ManualTimeSource clock(0);
    ViewHost host([&] {
        const Binding<bool> binding{[&] { return launch; }, [&](const bool& v) { launch = v; }};
        return example::generalCard(binding, [&] { ++chosen; });
    });
    host.setTimeSource(&clock);
    host.resize(480, 300);
    host.renderNow();
    EXPECT_EQ(findAccessible(host.accessibilityTree(), u"Launch at login"_qs)->value, u"Off"_qs);
    const QPointF toggle = frameOf(host.placed(), u"switch"_qs).center();
    host.pointerPress(toggle);
    host.pointerRelease(toggle);
    host.renderNow();
    EXPECT_TRUE(launch);
    EXPECT_EQ(findAccessible(host.accessibilityTree(), u"Launch at login"_qs)->value, u"On"_qs);

    // Pressed, the button's chip draws at 97 %: its edge pulls in by more than a point.
    const QRectF change = frameOf(host.placed(), u"change"_qs);
    const double dpr = host.devicePixelRatioF();
    auto edge = [&] { return host.image().pixelColor(int((change.left() + 0.6) * dpr), int(change.center().y() * dpr)); };
    const QColor resting = edge();
    host.pointerPress(change.center());
    host.renderNow();
    clock.advance(1);
    host.renderNow();
    EXPECT_LT(edge().red(), resting.red() - 8);
    host.pointerRelease(change.center());
    EXPECT_EQ(chosen, 1);
}
