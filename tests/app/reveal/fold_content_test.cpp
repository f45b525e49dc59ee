#include "app/reveal/fold_content.h"
#include "core/insights/profile_schedule.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
using Kind = InsightsProfile::Kind;
using Fold = HomeStage::Fold;

QString grouped(qint64 n)
{
    return QLocale::system().toString(n);
}

ProfileFacts facts(Kind kind, std::optional<qint64> pace = std::nullopt, std::optional<double> melody = std::nullopt,
                   qint64 dictations = 0, qsizetype strokes = 0)
{
    ProfileFacts f;
    f.profile.kind = kind;
    f.profile.x = 0.3;
    f.profile.y = 0.7;
    f.pace = pace;
    f.melody = melody;
    f.dictations = dictations;
    for (qsizetype i = 0; i < strokes; ++i)
        f.strokes.append(PrintStroke{});
    return f;
}

HomeFacts home(std::optional<ProfileFacts> profile, qint64 words = 2500)
{
    HomeFacts h;
    h.profile = std::move(profile);
    h.allTimeWords = words;
    return h;
}

ProfileUpdate update(qint64 edition, qint64 threshold, ProfileFacts before, QString say = u"Brisker now."_s)
{
    ProfileUpdate u;
    u.edition = edition;
    u.threshold = threshold;
    u.before = std::move(before);
    u.say = std::move(say);
    u.title = u"Updated"_s;
    u.at = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
    return u;
}

TEST(FoldContent, ChoosesTheCardByFoldAndNewestEdition)
{
    HomeFacts withUpdate = home(facts(Kind::architect), 4200);
    withUpdate.update = update(4, 4000, facts(Kind::sprinter));
    // clang-format off
    const struct { Fold fold; HomeFacts facts; bool shown; } cases[] = {
        {Fold::profile(),                      home(std::nullopt), false},
        {Fold::month(QDateTime::currentDateTime()), home(facts(Kind::diplomat)), false},
        {Fold::update(3),                      withUpdate, false},
        {Fold::update(4),                      withUpdate, true},
        {Fold::update(4),                      home(std::nullopt), false},
        {Fold::profile(),                      home(facts(Kind::diplomat)), true},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::optional<FoldContent> content = FoldContent::make(c.fold, c.facts);
        EXPECT_EQ(content.has_value(), c.shown) << c.fold.key().toStdString();
        if (content) {
            EXPECT_EQ(content->fold, c.fold);
        }
    }
}

TEST(FoldContent, TheFirstProfileSaysHowManyWordsItReadAndWhenItWasReady)
{
    HomeFacts h = home(facts(Kind::diplomat, 130, 6.0), 2500);
    FoldContent c = FoldContent::profile(*h.profile, h);
    EXPECT_EQ(c.readySub, grouped(2500) + u" words in, Tovik knows how you talk. One minute, one reveal."_s);
    EXPECT_EQ(c.colHead, u"Read from your first "_s + grouped(2500) + u" words"_s);
    EXPECT_EQ(c.name, u"The Diplomat"_s);
    EXPECT_EQ(c.say, u"Short, kind messages that keep things smooth."_s);
    EXPECT_FALSE(c.from);
    EXPECT_EQ(c.oldShare, 0);
    EXPECT_EQ(c.since, u"Ready"_s);
    EXPECT_EQ(c.more, u"See it in Insights"_s);
    h.profileReadyAt = QDateTime(QDate(2025, 3, 5), QTime(12, 0));
    c = FoldContent::profile(*h.profile, h);
    EXPECT_EQ(c.since, u"Ready since "_s + revealDate(*h.profileReadyAt));
    EXPECT_TRUE(c.since.contains(u"2025"_s));
}

TEST(FoldContent, AnUpdateNamesThePreviousEditionAndKeepsItsOwnSentence)
{
    HomeFacts h = home(facts(Kind::architect, 150), 7300);
    h.update = update(3, 7000, facts(Kind::architect, 118), u" See what moved."_s);
    const FoldContent c = FoldContent::update(*h.update, *h.profile, h);
    EXPECT_EQ(c.fold, Fold::update(3));
    EXPECT_EQ(c.say, ProfileKinds::meaning(Kind::architect)); // nothing left of the update's own line
    EXPECT_EQ(c.readySub, u" See what moved."_s);
    EXPECT_EQ(c.fromLabel, u"At "_s + grouped(4000));
    EXPECT_EQ(c.sealCap, u"Your voiceprint. The outer rings are new since "_s + grouped(4000) + u"."_s);
    EXPECT_EQ(c.more, u"Walk The "_s + grouped(7000));
    EXPECT_EQ(c.threshold, 7000);
    EXPECT_EQ(c.eyebrow, u"Your profile, updated at "_s + grouped(7000) + u" words"_s);
    h.update->say = u"Brisker now. See what moved."_s;
    EXPECT_EQ(FoldContent::update(*h.update, *h.profile, h).say, u"Brisker now."_s);
}

// The strokes of a print are thinned to at most 900, so two big editions both have 900:
// the share of old rings must come from the editions' dictations instead.
TEST(FoldContent, TheOldShareComesFromTheEditionsDictationsNotTheirThinnedStrokes)
{
    // clang-format off
    const struct { qint64 before; qint64 now; double share; } cases[] = {
        {0,    500,  0.0},
        {1200, 2400, 0.5},
        {2400, 2400, 1.0},
        {3000, 2400, 1.0},
        {10,   0,    1.0}, // a divisor of at least 1
    };
    // clang-format on
    for (const auto& c : cases) {
        HomeFacts h = home(facts(Kind::storyteller, std::nullopt, std::nullopt, c.now, 900));
        h.update = update(4, 10000, facts(Kind::storyteller, std::nullopt, std::nullopt, c.before, 900));
        EXPECT_DOUBLE_EQ(FoldContent::update(*h.update, *h.profile, h).oldShare, c.share) << c.before << "/" << c.now;
    }
}

TEST(FoldContent, TableRowsCompareWordsNotNumbers)
{
    // clang-format off
    const struct { qint64 pace; std::optional<qint64> before; QString value; std::optional<QString> was; } paces[] = {
        {119, std::nullopt, u"Unhurried"_s, std::nullopt},
        {120, 119,          u"Steady"_s,    u"from Unhurried"_s},
        {160, 125,          u"Steady"_s,    std::nullopt},
        {161, 150,          u"Brisk"_s,     u"from Steady"_s},
    };
    // clang-format on
    for (const auto& c : paces) {
        const std::optional<ProfileFacts> before =
            c.before ? std::optional(facts(Kind::sprinter, *c.before)) : std::nullopt;
        const QList<FoldContent::Spec> rows = FoldContent::specRows(facts(Kind::sprinter, c.pace), before);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[1].label, u"Pace"_s);
        EXPECT_EQ(rows[1].value, c.value);
        EXPECT_EQ(rows[1].was, c.was);
    }
    const struct { double melody; QString word; } melodies[] = {
        {4.99, u"Level"_s}, {5.0, u"Expressive"_s}, {8.0, u"Expressive"_s}, {8.01, u"Melodic"_s}};
    for (const auto& m : melodies)
        EXPECT_EQ(FoldContent::specRows(facts(Kind::sprinter, std::nullopt, m.melody), std::nullopt).at(1).value, m.word);

    ProfileFacts noted = facts(Kind::diplomat);
    noted.noteMIDI = 57;
    const QList<FoldContent::Spec> rows = FoldContent::specRows(noted, facts(Kind::architect));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].was, u"from The Architect"_s);
    EXPECT_EQ(rows[1].label, u"Note"_s);
    EXPECT_EQ(rows[1].value, u"A3"_s);
    EXPECT_FALSE(FoldContent::specRows(noted, facts(Kind::diplomat)).at(0).was);
}

TEST(ProfileLine, ForecastsTheNextEditionWithASingularForOneWord)
{
    EXPECT_EQ(ProfileLine::next(3999), u"Next update in 1 word, at "_s + grouped(4000));
    EXPECT_EQ(ProfileLine::next(0), u"Next update in "_s + grouped(2000) + u" words, at "_s + grouped(2000));
    EXPECT_EQ(ProfileLine::next(-50), ProfileLine::next(0));
    EXPECT_EQ(ProfileLine::next(10000), u"Next update in "_s + grouped(10000) + u" words, at "_s + grouped(20000));
}

} // namespace
} // namespace tovik::test
