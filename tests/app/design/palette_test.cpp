#include <gtest/gtest.h>

#include "app/design/brand_palette.h"
#include "app/design/calm.h"
#include "app/design/theme.h"
#include "app/design/tone.h"

using namespace tovik::design;
using tovik::ui::ColorScheme;

namespace {

QColor light(const Color& c) { return c.resolve(ColorScheme::Light); }
QColor dark(const Color& c) { return c.resolve(ColorScheme::Dark); }

} // namespace

TEST(Theme, DynamicColoursResolvePerSchemeAndAliasesNameTheSameColours)
{
    EXPECT_EQ(light(Theme::btn()), QColor(255, 255, 255));
    EXPECT_EQ(dark(Theme::btn()).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_NEAR(dark(Theme::btn()).alphaF(), 0.07, 0.002);
    EXPECT_EQ(light(Theme::main()), QColor(255, 255, 255));
    EXPECT_EQ(dark(Theme::main()), QColor(0x25, 0x28, 0x2B));
    EXPECT_NEAR(light(Theme::hair()).alphaF(), 0.085, 0.002);
    EXPECT_EQ(light(Theme::hair()).rgb(), QColor(0x15, 0x1D, 0x20).rgb());
    // Fixed colours are the same in both schemes.
    EXPECT_EQ(light(Theme::mint()), dark(Theme::mint()));
    EXPECT_NEAR(light(Theme::tealLabel()).alphaF(), 0.86, 0.002);

    const std::vector<std::pair<const Color*, const Color*>> aliases = {
        {&Theme::paper(), &Theme::main()}, {&Theme::ink(), &Theme::t1()},    {&Theme::muted(), &Theme::t3()},
        {&Theme::faint(), &Theme::t4()},   {&Theme::red(), &Theme::danger()}, {&Theme::badgeFG(), &Theme::signalInk()},
    };
    for (const auto& [alias, original] : aliases)
        EXPECT_EQ(*alias, *original);

    ASSERT_EQ(Theme::teal().size(), 3u);
    EXPECT_EQ(light(Theme::teal()[0]), QColor(0x0E, 0x4A, 0x44));
    EXPECT_EQ(dark(Theme::teal()[2]), QColor(0x0A, 0x36, 0x31));
    ASSERT_EQ(Theme::leather().size(), 6u);
    EXPECT_EQ(light(Theme::leather()[5]), QColor(0x4F, 0x5A, 0x5E));

    EXPECT_NEAR(light(Theme::searchMark()).alphaF(), 0.22, 0.002);
    EXPECT_NEAR(dark(Theme::searchMark()).alphaF(), 0.28, 0.002);
    EXPECT_EQ(light(Theme::searchMark()).rgb(), dark(Theme::searchMark()).rgb());
}

TEST(Appearance, OverrideAcceptsDayAndNightInAnyCaseOnly)
{
    const std::vector<std::pair<std::optional<QString>, std::optional<Appearance>>> cases = {
        {QStringLiteral("day"), Appearance::Day},      {QStringLiteral("DaY"), Appearance::Day},
        {QStringLiteral("Night"), Appearance::Night},  {QStringLiteral("NIGHT"), Appearance::Night},
        {QStringLiteral("system"), std::nullopt},      {QStringLiteral("dark"), std::nullopt},
        {QStringLiteral("light"), std::nullopt},       {QStringLiteral(" day"), std::nullopt},
        {QString(), std::nullopt},                     {std::nullopt, std::nullopt},
    };
    for (const auto& [variable, expected] : cases)
        EXPECT_EQ(renderOverrideFrom(variable), expected) << variable.value_or(QStringLiteral("<unset>")).toStdString();

    qputenv("TOVIK_APPEARANCE", "Day");
    EXPECT_EQ(renderOverride(), Appearance::Day);
    qunsetenv("TOVIK_APPEARANCE");
    EXPECT_EQ(renderOverride(), std::nullopt);

    EXPECT_EQ(appearanceFromRaw(QStringLiteral("Night")), Appearance::Night);
    EXPECT_EQ(appearanceFromRaw(QStringLiteral("night")), std::nullopt);
    EXPECT_EQ(rawValue(Appearance::System), QStringLiteral("System"));
}

TEST(BrandPalette, TheVariableChoosesALuminousInkACandidateOrGallery)
{
    using Ink = std::array<std::uint32_t, 4>;
    const Ink gallery = {0x0A2012, 0x1E6332, 0x2F8A3E, 0xB5D88A};
    const std::vector<std::pair<std::optional<QString>, Ink>> cases = {
        {std::nullopt, {0x041213, 0x0E4A44, 0x22C99A, 0x9CFFD8}},
        {QStringLiteral("clover-lum"), {0x041615, 0x0D4A44, 0x3DC27E, 0xC0FF8F}},
        {QStringLiteral("clover"), {0x041615, 0x0A3532, 0x2F8F5B, 0xA8F57A}},
        {QStringLiteral("pink"), {0x1B1446, 0x4338CA, 0xE8458B, 0xFFB38A}},
        {QStringLiteral("Mint"), gallery},
        {QString(), gallery},
        {QStringLiteral("volt-lum"), gallery},
        {QStringLiteral("pink-lum"), gallery},
        {QStringLiteral("deep-lime-lum"), gallery},
    };
    for (const auto& [name, ink] : cases)
        EXPECT_EQ(BrandPalette::choose(name).ink, ink) << name.value_or(QStringLiteral("<unset>")).toStdString();

    // A luminous palette keeps its candidate's other ramps; pink borrows gallery's.
    EXPECT_EQ(BrandPalette::choose(QStringLiteral("clover-lum")).key, BrandPalette::candidates().at(QStringLiteral("clover")).key);
    EXPECT_EQ(BrandPalette::choose(QStringLiteral("pink")).heat, BrandPalette::candidates().at(QStringLiteral("gallery")).heat);

    // This test process runs without TOVIK_PALETTE.
    EXPECT_EQ(Theme::pillNight().resolve(ColorScheme::Dark), QColor(0x04, 0x12, 0x13));
    ASSERT_EQ(Theme::inkStops().size(), 3u);
    EXPECT_EQ(Theme::inkStops()[1], Theme::mint());
    EXPECT_EQ(Theme::inkStops()[2], Theme::glow());
    for (const Color& stop : Theme::inkStops())
        EXPECT_NE(stop, Theme::pillNight());
}

TEST(CalmPalette, FixedColoursRampsAndFonts)
{
    EXPECT_EQ(light(Calm::mintDisabled()).rgb(), light(Calm::mint()).rgb());
    EXPECT_NEAR(light(Calm::mintDisabled()).alphaF(), 0.4, 0.002);
    EXPECT_EQ(light(Calm::raised()), dark(Calm::raised()));
    EXPECT_EQ(InsightsLook::heat().size(), 3u);
    EXPECT_EQ(InsightsLook::shares().size(), 6u);
    EXPECT_EQ(InsightsLook::shares()[0], Calm::mint());
    EXPECT_EQ(InsightsLook::barPeak(), Calm::mintBright());
    EXPECT_EQ(std::find(InsightsLook::heat().begin(), InsightsLook::heat().end(), InsightsLook::heatNone()), InsightsLook::heat().end());
    EXPECT_EQ(Fonts::calmTitle().size(), 28);
    EXPECT_EQ(Fonts::calmTitle().fontWeight(), tovik::ui::FontWeight::Bold);
    EXPECT_EQ(Calm::present(), tovik::ui::Animation::spring(0.3, 0.86));
}

// A palette entry stands in for the colour a view used to write, so it must be that colour to
// the bit, at its own opacity or one set anew.
TEST(Tone, DrawsAsTheColourItReplaces)
{
    const std::vector<std::pair<Color, Color>> cases = {
        {Tone{0xFFFFFF, 0.07}, Color::white(0.07)},
        {Tone{0x000000, 0.55}, Color::black(0.55)},
        {Tone{0x2A2019}, Color::rgb(42, 32, 25)},
        {Tone{0xF0A860}.withAlpha(0.13), Color::hex(QStringLiteral("F0A860"), 0.13)},
        {Tone{0x2EE0A8, 0.22}, Color::rgb(46, 224, 168).opacity(0.22)},
        {Tone{0xFFFFFF, 0.5}.withAlpha(0.2), Color::white(0.2)},
        {Tone{0xFFFFFF, 0}, Color::white(0)},
    };
    for (const auto& [tone, written] : cases)
        EXPECT_EQ(light(tone), light(written)) << light(written).name(QColor::HexArgb).toStdString();
}
