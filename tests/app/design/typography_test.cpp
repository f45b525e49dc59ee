#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "app/design/typography.h"

using namespace tovik::design;
using tovik::ui::FontDesign;
using W = tovik::ui::FontWeight;

namespace {
const FontFaces withFaces{true, true};
const FontFaces withoutFaces{false, false};
} // namespace

TEST(Fonts, FacesByWeightAndTheSystemFallBacks)
{
    struct Case {
        Font font;
        QString face;
    };
    const std::vector<Case> named = {
        {Fonts::ui(16, W::Semibold, withFaces), QStringLiteral("Satoshi-Bold")},
        {Fonts::ui(16, W::Thin, withFaces), QStringLiteral("Satoshi-Light")},
        {Fonts::ui(16, W::Heavy, withFaces), QStringLiteral("Satoshi-Black")},
        {Fonts::ui(16, W::Medium, withFaces), QStringLiteral("Satoshi-Medium")},
        {Fonts::ui(16, W::Regular, withFaces), QStringLiteral("Satoshi-Regular")},
        {Fonts::mono(12, W::Semibold, withFaces), QStringLiteral("GeistMono-SemiBold")},
        {Fonts::mono(12, W::Light, withFaces), QStringLiteral("GeistMono-Regular")},
        {Fonts::mono(12, W::Black, withFaces), QStringLiteral("GeistMono-Bold")},
        {Fonts::disp(19.9, true, withFaces), QStringLiteral("Satoshi-Bold")},
        {Fonts::disp(20, false, withFaces), QStringLiteral("Satoshi-Black")},
    };
    for (const Case& c : named) {
        EXPECT_EQ(c.font.face(), c.face);
        EXPECT_FALSE(c.font.isItalic());
    }

    const Font ui = Fonts::ui(13, W::Semibold, withoutFaces);
    EXPECT_TRUE(ui.face().isEmpty());
    EXPECT_EQ(ui.fontWeight(), W::Semibold);
    EXPECT_EQ(ui.size(), 13);
    EXPECT_EQ(Fonts::mono(12, W::Medium, withoutFaces).design(), FontDesign::Monospaced);
    EXPECT_EQ(Fonts::disp(19.9, false, withoutFaces).fontWeight(), W::Bold);
    EXPECT_EQ(Fonts::disp(20, false, withoutFaces).fontWeight(), W::Black);

    // Satoshi cannot be had here; Geist Mono comes with the build when the setup fetched it.
    EXPECT_FALSE(FontFaces::installed().satoshi);
    EXPECT_TRUE(Fonts::ui(16, W::Bold).face().isEmpty());
}

TEST(Fonts, HeadlineAndStatTracking)
{
    const std::vector<std::pair<double, double>> headline = {
        {12, -0.18}, {8, -0.12}, {20, -0.46}, {30, -0.99}, {42, -1.89}, {60, -2.7},
    };
    for (const auto& [size, tracking] : headline)
        EXPECT_NEAR(Fonts::headlineTracking(size), tracking, 1e-9) << size;

    const std::vector<std::pair<double, double>> stat = {
        {24, -1.2}, {40, -2.0}, {23.9, -(23.9 * 0.01485)}, {14, 0}, {10, 0}, {20, -(20 * 0.009)},
    };
    for (const auto& [size, tracking] : stat)
        EXPECT_NEAR(Fonts::statTracking(size), tracking, 1e-9) << size;

    EXPECT_EQ(StatStyle{24}.font(withFaces).face(), QStringLiteral("Satoshi-Black"));
    EXPECT_EQ((StatStyle{.size = 28, .big = W::Bold}.font(withFaces).face()), QStringLiteral("Satoshi-Bold"));
    EXPECT_EQ((StatStyle{23.9, W::Medium}.font(withFaces).face()), QStringLiteral("GeistMono-Medium"));
    EXPECT_FALSE(StatStyle{23.9}.font(withFaces).hasMonospacedDigits());
}

// Every big number sets its figures at their own widths: a "1" takes less room than an "8",
// where tabular figures left a gap after each "1" ("1 19 wpm").
TEST(Fonts, BigNumbersCloseTheGapAfterAOne)
{
    for (const StatStyle& style : {StatStyle{.size = 24}, StatStyle{.size = 28, .big = W::Bold}, StatStyle{.size = 150}}) {
        const Font font = style.font();
        EXPECT_FALSE(font.hasMonospacedDigits()) << style.size;
        const QFontMetricsF m(font.qfont());
        EXPECT_LT(m.horizontalAdvance(QStringLiteral("111")), 0.8 * m.horizontalAdvance(QStringLiteral("888"))) << style.size;
    }
}

TEST(Fonts, HeadlineDropsItsAsterisksAndKeepsOneLook)
{
    const auto text = headlineText(QStringLiteral("Your profile is *ready.*"), 30, withFaces);
    EXPECT_EQ(text.plain(), QStringLiteral("Your profile is ready."));
    ASSERT_EQ(text.runs().size(), 3u);
    for (const auto& run : text.runs()) {
        EXPECT_EQ(run.font->face(), QStringLiteral("Satoshi-Black"));
        EXPECT_NEAR(*run.tracking, -0.99, 1e-9);
    }
    EXPECT_EQ(headlineText(QStringLiteral("No stars"), 16, withFaces).runs().size(), 1u);
    const auto star = headlineText(QStringLiteral("*"), 16, withFaces);
    EXPECT_EQ(star.runs().size(), 2u);
    EXPECT_TRUE(star.plain().isEmpty());
}

TEST(Fonts, CalmLineHeightAddsWhatTheFaceLacks)
{
    const QFontMetricsF m(Fonts::ui(14, W::Regular).qfont());
    const double natural = m.ascent() + m.descent() + m.leading();
    EXPECT_NEAR((CalmLineHeight{1.45, 14}.extra()), std::max(0.0, 1.45 * 14 - natural), 1e-9);
    EXPECT_EQ((CalmLineHeight{0.5, 14}.extra()), 0);
}
