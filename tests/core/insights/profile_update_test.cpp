#include <gtest/gtest.h>

#include "core/insights/profile_update.h"
#include "insights_test_support.h"
#include "support/test_support.h"

#include <QLocale>
#include <cmath>

using namespace tovik;
using namespace tovik::InsightsEngine;
using namespace Qt::StringLiterals;
using tovik::test::dictation;
using tovik::test::local;
using Kind = InsightsProfile::Kind;

namespace {

const Calendar utc{u"UTC"_s};

QString words(int n)
{
    return QString(u"word "_s).repeated(n).trimmed();
}

QDateTime day(int n)
{
    return local("UTC", 2026, 1, 1, 10).addDays(n);
}

ProfileFacts person(Kind kind, std::optional<qint64> pace, double typical, double softeners)
{
    ProfileFacts facts;
    facts.profile.kind = kind;
    facts.pace = pace;
    facts.profile.typicalSeconds = typical;
    facts.profile.softenersPer100 = softeners;
    return facts;
}

QString grouped(qint64 n)
{
    return QLocale::system().toString(n);
}

} // namespace

TEST(ProfileUpdate, ReadyMomentAndTheNewestEdition)
{
    const ProfileFacts now = person(Kind::diplomat, 140, 10, 2);
    // 1,500 words a day: 2,000 on day 1, 4,000 on day 2, 7,000 on day 4 (7,500 in all).
    QList<DictationRecord> records;
    for (int i = 0; i < 5; ++i) {
        records.append(dictation(day(i), words(1500), 60));
        records.append(dictation(day(i).addSecs(30), QString(), 60)); // no text: takes part in nothing
    }
    std::reverse(records.begin(), records.end()); // any order
    const auto [ready, update] = profileUpdate(records, now, utc);
    EXPECT_EQ(ready, day(1));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->threshold, 7000);
    EXPECT_EQ(update->edition, 3);
    EXPECT_EQ(update->at, day(4));
    QList<DictationRecord> upTo4000;
    for (int i = 0; i <= 2; ++i)
        upTo4000.append(dictation(day(i), words(1500), 60));
    EXPECT_EQ(update->before, *profileFacts(upTo4000, utc));
    const auto [title, say, changed] = updateHeadline(7000, update->before, now);
    EXPECT_EQ(update->title, title);
    EXPECT_EQ(update->say, say);
    EXPECT_EQ(update->changed, changed);

    // Below 4,000 words: a ready moment, no update.
    const auto [early, none] = profileUpdate(records.mid(6), now, utc); // days 0 and 1: 3,000 words
    EXPECT_EQ(early, day(1));
    EXPECT_FALSE(none);
    EXPECT_FALSE(profileUpdate({dictation(day(0), words(1999))}, now, utc).first);
}

TEST(ProfileUpdate, OneDictationCanPassTwoThresholds)
{
    const ProfileFacts now = person(Kind::sprinter, std::nullopt, 5, 0);
    const QList<DictationRecord> records{dictation(day(0), words(1500)), dictation(day(1), words(2700))};
    const auto [ready, update] = profileUpdate(records, now, utc);
    EXPECT_EQ(ready, day(1));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->threshold, 4000);
    EXPECT_EQ(update->at, day(1));
    EXPECT_EQ(update->before, *profileFacts(records, utc));
}

TEST(ProfileUpdate, Headlines)
{
    const QString at4000 = grouped(4000) + u" words in."_s;
    struct Case {
        const char* name;
        ProfileFacts before;
        ProfileFacts now;
        QString title;
        QString say;
        bool changed;
    };
    const Case cases[] = {
        {"another kind", person(Kind::sprinter, 150, 10, 2), person(Kind::architect, 150, 10, 2),
         at4000 + u" You changed."_s, u"You moved from The Closer to The Architect. See what moved."_s, true},
        {"pace alone", person(Kind::diplomat, 150, 10, 2), person(Kind::diplomat, 156, 10, 2),
         at4000 + u" You changed."_s, u"Your pace picked up. See what moved."_s, true},
        {"length above pace", person(Kind::diplomat, 150, 10, 2), person(Kind::diplomat, 162, 10 * std::exp(0.5), 2),
         at4000 + u" You changed."_s, u"You say more in one go and your pace picked up. See what moved."_s, true},
        {"the two strongest of three", person(Kind::diplomat, 150, 10, 2),
         person(Kind::diplomat, 144, 10 * std::exp(-0.3), 0.5), at4000 + u" You changed."_s,
         u"You got more direct and your dictations got shorter. See what moved."_s, true},
        {"too little moved", person(Kind::diplomat, 150, 10, 2), person(Kind::diplomat, 155, 10, 2.4),
         at4000 + u" Still you."_s, u"Still The Diplomat, steadier than ever. See the proof."_s, false},
    };
    for (const Case& c : cases) {
        const auto [title, say, changed] = updateHeadline(4000, c.before, c.now);
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(say, c.say) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

TEST(MonthFold, Headlines)
{
    const auto fold = [](ProfileFacts now, std::optional<ProfileFacts> last, std::optional<qint64> previous = {},
                         int words = 0) {
        MonthFold f;
        f.thisMonth = std::move(now);
        f.last = std::move(last);
        f.previousWords = previous;
        f.recap.period.words = words;
        f.headline = u"not read"_s;
        return f;
    };
    struct Case {
        const char* name;
        MonthFold fold;
        QString headline;
        QString say;
    };
    const Case cases[] = {
        {"first month", fold(person(Kind::diplomat, 120, 10, 2), std::nullopt), u"Your first full month."_s,
         u"The Diplomat, measured over a whole month for the first time."_s},
        {"another kind", fold(person(Kind::storyteller, 120, 10, 2), person(Kind::diplomat, 120, 10, 2)),
         u"You became The Storyteller."_s,
         u"From The Diplomat to The Storyteller: "_s + ProfileKinds::meaning(Kind::storyteller).at(0).toLower()
             + ProfileKinds::meaning(Kind::storyteller).mid(1)},
        {"softeners 0.625", fold(person(Kind::diplomat, 120, 10, 2.5), person(Kind::diplomat, 120, 10, 2.0)),
         u"Steady as ever."_s, u"Still The Diplomat, and about where you were last month."_s},
        {"softeners 1.25", fold(person(Kind::diplomat, 120, 10, 3.0), person(Kind::diplomat, 120, 10, 2.0)),
         u"You got softer."_s, u"Softeners went from 2.0 to 3.0 per 100 words. Still The Diplomat."_s},
        {"pace crosses a band", fold(person(Kind::diplomat, 125, 10, 2), person(Kind::diplomat, 118, 10, 2)),
         u"You sped up."_s, u"Talking pace crossed from Unhurried into Steady. Still The Diplomat."_s},
        {"pace within a band", fold(person(Kind::diplomat, 130, 10, 2), person(Kind::diplomat, 150, 10, 2)),
         u"You slowed down."_s, u"Talking pace went from 150 to 130 wpm. Still The Diplomat."_s},
        {"length", fold(person(Kind::diplomat, 120, 5.4, 2), person(Kind::diplomat, 120, 9.5, 2)),
         u"You got shorter."_s, u"A typical dictation went from 10 to 5 seconds. Still The Diplomat."_s},
        {"words up 50%", fold(person(Kind::diplomat, 120, 10, 2), person(Kind::diplomat, 120, 10, 2), 2000, 3000),
         u"You talked more."_s, grouped(3000) + u" words, up 50% on the month before. Still The Diplomat."_s},
        {"words down", fold(person(Kind::diplomat, 120, 10, 2), person(Kind::diplomat, 120, 10, 2), 2000, 1000),
         u"A quieter month."_s, grouped(1000) + u" words, down 50% on the month before. Still The Diplomat."_s},
        {"the strongest change wins", fold(person(Kind::diplomat, 136, 10, 4), person(Kind::diplomat, 120, 10, 2)),
         u"You got softer."_s, u"Softeners went from 2.0 to 4.0 per 100 words. Still The Diplomat."_s},
    };
    for (const Case& c : cases) {
        const auto [headline, say] = monthHeadline(c.fold);
        EXPECT_EQ(headline, c.headline) << c.name;
        EXPECT_EQ(say, c.say) << c.name;
    }
    EXPECT_TRUE(cases[1].fold.typeChanged());
    EXPECT_FALSE(cases[0].fold.typeChanged());
    EXPECT_FALSE(cases[2].fold.typeChanged());
}
