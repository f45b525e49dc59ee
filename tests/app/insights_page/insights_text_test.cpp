#include <gtest/gtest.h>

#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_layouts.h"
#include "app/insights_page/insights_ui.h"

#include "core/settings/defaults_store.h"
#include "core/settings/tovik_settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

using namespace tovik;

namespace {

class InsightsText : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    const Calendar calendar{QStringLiteral("Europe/Berlin")};
    QDateTime at(int y, int m, int d, int h = 12) const
    {
        return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone("Europe/Berlin"));
    }
};

} // namespace

TEST_F(InsightsText, RangeLines)
{
    const struct {
        InsightsRange range;
        QDateTime now;
        const char* line;
    } cases[] = {
        {InsightsRange::month, at(2026, 12, 1), "Dec 1"},
        {InsightsRange::month, at(2026, 12, 15), "Dec 1 to 15"},
        {InsightsRange::week, at(2026, 12, 4), "Nov 28 to Dec 4"},
        {InsightsRange::week, at(2026, 12, 15), "Dec 9 to 15"},
        {InsightsRange::year, at(2026, 1, 20), "Jan 2026"},
        {InsightsRange::year, at(2026, 12, 20), "Jan to Dec 2026"},
        {InsightsRange::day, at(2026, 12, 15), "Dec 15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InsightsUI::rangeLine(c.range, c.now, calendar), QString::fromLatin1(c.line)) << c.line;
}

TEST_F(InsightsText, TabNamesAndSpokenWords)
{
    EXPECT_EQ(InsightsUI::tab(QStringLiteral("Your voice")), InsightsUI::Tab::style);
    EXPECT_EQ(InsightsUI::tab(QStringLiteral("Style")), InsightsUI::Tab::style);
    for (const auto& other : {std::optional<QString>(QStringLiteral("style")), std::optional<QString>(QStringLiteral("Activity")),
                              std::optional<QString>()})
        EXPECT_EQ(InsightsUI::tab(other), InsightsUI::Tab::activity);
    EXPECT_EQ(spoken(QStringLiteral("  i think   i know ")), QStringLiteral("I think I know"));
    EXPECT_EQ(spoken(QStringLiteral("it is i")), QStringLiteral("it is I"));
    EXPECT_EQ(display(QStringLiteral("i said so")), QStringLiteral("I said so"));
    EXPECT_EQ(display(QString()), QString());
}

TEST_F(InsightsText, Formats)
{
    EXPECT_EQ(Fmt::talk(59.4), QStringLiteral("59 s"));
    EXPECT_EQ(Fmt::talk(59.5), QStringLiteral("1 min"));
    EXPECT_EQ(Fmt::talk(125), QStringLiteral("2 min 5 s"));
    EXPECT_EQ(Fmt::talk(120), QStringLiteral("2 min"));
    EXPECT_EQ(Fmt::k(1000), QStringLiteral("1k"));
    EXPECT_EQ(Fmt::k(1500), QStringLiteral("1,500"));
    EXPECT_EQ(Fmt::k(0), QStringLiteral("0"));
    EXPECT_EQ(Fmt::list({}), QString());
    EXPECT_EQ(Fmt::list({QStringLiteral("a")}), QStringLiteral("a"));
    EXPECT_EQ(Fmt::list({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), QStringLiteral("a, b and c"));
    EXPECT_EQ(Fmt::span(at(2026, 3, 5), at(2026, 3, 9), calendar), QStringLiteral("Mar 5 to 9"));
    EXPECT_EQ(Fmt::span(at(2024, 12, 30), at(2025, 12, 30), calendar), QStringLiteral("Dec 30 to Dec 30"));
    EXPECT_EQ(Fmt::day(at(2025, 3, 4), calendar), QStringLiteral("Tue, Mar 4"));
    EXPECT_EQ(Fmt::relativeDay(at(2026, 3, 4, 23), at(2026, 3, 5, 0), calendar), QStringLiteral("yesterday"));
    EXPECT_EQ(Fmt::shortNumber(2.0), QStringLiteral("2"));
    EXPECT_EQ(Fmt::shortNumber(2.46), QStringLiteral("2.5"));
    EXPECT_EQ(Fmt::shortNumber(10.0), QStringLiteral("10"));
}

TEST_F(InsightsText, TodayIsTheSnapshotsDayAndTheWindowReloadsAtMidnight)
{
    // Counted on the 15th, drawn after midnight: the page still says the 15th is today.
    InsightsSnapshot s;
    for (int d = 1; d <= 15; ++d)
        s.calendarDays.append(DayFact{calendar.startOfDay(at(2026, 12, d)), 0, 0, 0, std::nullopt});
    for (int d = 16; d <= 19; ++d)
        s.calendarDays.append(std::nullopt);
    EXPECT_EQ(insightsNow(s), calendar.startOfDay(at(2026, 12, 15)));
    EXPECT_EQ(Fmt::relativeDay(at(2026, 12, 15, 9), insightsNow(s), calendar), QStringLiteral("today"));
    EXPECT_NEAR(secondsUntilNextDay(at(2026, 12, 15, 23), calendar), 3601, 0.5);
}

TEST_F(InsightsText, EqualColumnsCountAndCssSpacing)
{
    const EqualColumns layout(24, 150);
    EXPECT_EQ(layout.columns(323, 5), 1);
    EXPECT_EQ(layout.columns(324, 5), 2);
    EXPECT_EQ(layout.columns(600, 3), 3);
    EXPECT_EQ(layout.columns(10000, 3), 3);
    EXPECT_EQ(layout.columns(0, 0), 1);
    EXPECT_EQ(layout.columns(std::numeric_limits<double>::infinity(), 4), 4);
    EXPECT_NEAR((Css{12, 1.1}).spacing(), 1.2, 1e-9);
    EXPECT_EQ((Css{28, 0.95}).spacing(), 0);
    EXPECT_NEAR((Css{28, 0.95}).padding(), -0.7, 1e-9);
    EXPECT_NEAR((Css{12, 1.25}).padding(), 1.5, 1e-9);
}

// A range chosen shows at once; the settings file is written off the window's thread, the
// last of quick choices last, and once written the settings answer again.
TEST(InsightsRangeChoice, ShownAtOnceAndWrittenInOrderOffTheWindowsThread)
{
    TovikSettings::withDefaults([] {
        const QString key = QStringLiteral("insightsRange");
        InsightsUI ui;
        EXPECT_EQ(ui.range(), InsightsRange::week);
        ui.setRange(InsightsRange::year);
        ui.setRange(InsightsRange::month);
        EXPECT_EQ(ui.range(), InsightsRange::month);
        DefaultsStore::waitForWrites();
        EXPECT_EQ(TovikSettings::defaults().string(key), InsightsRanges::rawValue(InsightsRange::month));
        QCoreApplication::processEvents();
        TovikSettings::defaults().setString(key, InsightsRanges::rawValue(InsightsRange::year));
        EXPECT_EQ(ui.range(), InsightsRange::year);
    });
}
