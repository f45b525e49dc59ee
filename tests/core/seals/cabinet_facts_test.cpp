#include <gtest/gtest.h>

#include "core/insights/calendar.h"
#include "core/insights/milestones.h"
#include "core/seals/badges.h"
#include "core/seals/cabinet_facts.h"
#include "core/seals/speak.h"
#include "core/store/dictation_record.h"
#include "core/store/dictation_store.h"
#include "fakes/history_generator.h"
#include "support/test_support.h"

#include <QLocale>
#include <QTimeZone>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

const Calendar utc{u"UTC"_s};

QDateTime at(int day, int hour = 12, int minute = 0, int month = 3)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

DictationRecord said(const QDateTime& when, const QString& text, const QString& app = u"Slack"_s, double seconds = 3.0)
{
    DictationRecord record(when, seconds, true);
    record.insertedText = text;
    if (!app.isEmpty())
        record.appName = app;
    return record;
}

BadgeState earned(const QString& id, const QDateTime& when)
{
    return BadgeState{*Badges::badge(id), when, std::nullopt, std::nullopt};
}

QString words(int n, const QString& word = u"word"_s)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(word);
    return list.join(u' ');
}

class EnglishLocale : public testing::Test {
protected:
    void SetUp() override
    {
        m_old = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

} // namespace

TEST(Speak, NumbersAndDurations)
{
    const std::pair<qint64, const char*> numbers[] = {
        {0, "zero"}, {19, "nineteen"}, {20, "twenty"}, {21, "twenty one"}, {57, "fifty seven"}, {99, "ninety nine"}, {100, "100"}};
    for (const auto& [n, text] : numbers)
        EXPECT_EQ(Speak::number(n), QString::fromLatin1(text)) << n;
    const std::pair<double, const char*> durations[] = {
        {0.4, "One second"},   {59.5, "One minute"},  {90, "Ninety seconds"}, {91, "One minute and thirty one seconds"},
        {119, "One minute and fifty nine seconds"}, {120, "Two minutes"}, {121, "Two minutes and one second"}};
    for (const auto& [s, text] : durations)
        EXPECT_EQ(Speak::duration(s), QString::fromLatin1(text)) << s;
    EXPECT_TRUE(Speak::duration(6000).startsWith(u"100 minutes"_s));
}

TEST(CabinetTexts, WordsSentencesAndExcerpts)
{
    EXPECT_EQ(CabinetFacts::tokens(u"  Hello, world — again… "_s), QStringList({u"Hello"_s, u"world"_s, u""_s, u"again"_s}));
    EXPECT_TRUE(CabinetFacts::tokens(std::nullopt).isEmpty());

    const QString long150 = words(30, u"abcd"_s).left(150) + u"."_s;
    const QString e = CabinetFacts::excerpt(long150);
    EXPECT_TRUE(e.endsWith(u"…"_s));
    EXPECT_LE(e.size(), 109);
    const QString s30 = u"This sentence is thirty chars."_s;
    ASSERT_EQ(s30.size(), 30);
    EXPECT_EQ(CabinetFacts::excerpt(s30 + u" "_s + s30 + u" "_s + s30), s30 + u" "_s + s30);

    EXPECT_EQ(CabinetFacts::sentence(3, u"One two. Three four five."_s), u"Three four five."_s);
    EXPECT_FALSE(CabinetFacts::sentence(9, u"One two."_s));

    EXPECT_EQ(CabinetFacts::spanishSentence(u"Hello there. Gracias por todo."_s), u"Gracias por todo."_s);
    EXPECT_EQ(CabinetFacts::spanishSentence(u"Fine. Sí."_s), u"Sí."_s);
    EXPECT_FALSE(CabinetFacts::spanishSentence(u"Nothing here."_s));
    EXPECT_EQ(CabinetFacts::sentence(*Badges::badge(u"houston"_s), u"Well. Houston, we have a problem! Bye."_s),
              u"Houston, we have a problem!"_s);
}

TEST_F(EnglishLocale, DaySpansAndWhen)
{
    EXPECT_EQ(CabinetFacts::days(at(3), at(5), 3, utc), u"Mar 3, 4 and 5."_s);
    EXPECT_EQ(CabinetFacts::days(at(30), at(1, 12, 0, 4), 3, utc), u"Mar 30, 31 and Apr 1."_s);
    EXPECT_EQ(CabinetFacts::days(at(1), at(7), 7, utc), u"Mar 1 to 7."_s);
    EXPECT_EQ(CabinetFacts::days(at(28), at(3, 12, 0, 4), 7, utc), u"Mar 28 to Apr 3."_s);
    const QDateTime now = at(10, 15);
    EXPECT_EQ(CabinetFacts::when(now.addSecs(-14 * 60), now, utc), u"just now"_s);
    EXPECT_TRUE(CabinetFacts::when(at(10, 9), now, utc).startsWith(u"at 9:00"_s));
    EXPECT_EQ(CabinetFacts::when(at(9), now, utc), u"on Mar 9"_s);
    EXPECT_FALSE((CabinetFacts::Receipt{u"The proof"_s, u"x"_s, false, std::nullopt, std::nullopt}.meta()));
    EXPECT_EQ((CabinetFacts::Receipt{u"The proof"_s, u"x"_s, false, u"Slack"_s, std::nullopt}.meta()), u"Slack"_s);
}

TEST_F(EnglishLocale, ThreeApps)
{
    const DictationRecord a = said(at(5, 10, 0), u"a"_s, u"Mail"_s);
    const DictationRecord b = said(at(5, 10, 10), u"b"_s, u"Slack"_s);
    const DictationRecord c = said(at(5, 10, 20), u"c"_s, u"Mail"_s);
    const DictationRecord own = said(at(5, 10, 25), u"d"_s, u"Tovik"_s);
    const DictationRecord d = said(at(5, 10, 30), u"e"_s, u"Docs"_s);
    const auto three = CabinetFacts::threeApps(&d, {&a, &b, &c, &own, &d});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->apps, QStringList({u"Slack"_s, u"Mail"_s, u"Docs"_s}));
    EXPECT_EQ(three->minutes, 20);
    const DictationRecord old = said(at(5, 8, 59), u"f"_s, u"Notes"_s);
    const DictationRecord late = said(at(5, 10, 0), u"g"_s, u"Slack"_s);
    EXPECT_FALSE(CabinetFacts::threeApps(&late, {&old, &b, &late}));
}

TEST_F(EnglishLocale, ComputeBooksCurveAndPace)
{
    EXPECT_EQ(CabinetFacts::compute({said(at(1), u""_s)}, {earned(u"first-words"_s, at(1))}, at(10), utc), CabinetFacts{});

    const QList<Milestone>& shelf = Milestones::shelf();
    const qint64 first = shelf[0].words;
    // The first dictation ends exactly on the first book's last word.
    QList<DictationRecord> records{said(at(2, 9), words(int(first) - 1) + u" landmark"_s),
                                   said(at(1, 9), words(10)),
                                   said(at(2, 10), words(5) + u" it."_s)};
    records[0].createdAt = at(1, 8);
    records[0].insertedText = words(int(first) - 1) + u" landmark"_s;
    const CabinetFacts facts = CabinetFacts::compute(records, {}, at(5), utc);
    ASSERT_FALSE(facts.books.isEmpty());
    EXPECT_EQ(facts.books[0].book, shelf[0]);
    EXPECT_EQ(facts.books[0].receipt.text, u"Word %1 was “landmark”."_s.arg(QLocale().toString(first)));
    EXPECT_EQ(facts.books[0].at, at(1, 8));
    EXPECT_EQ(facts.words, first + 10 + 6);
    ASSERT_EQ(facts.curve.size(), 2);
    EXPECT_EQ(facts.curve.last().words, facts.words);
    EXPECT_EQ(facts.firstDay, utc.startOfDay(at(1)));
    EXPECT_EQ(facts.wordsBy(at(1, 23), utc), first + 10);
    EXPECT_EQ(facts.wordsBy(at(4), utc), facts.words);
    EXPECT_EQ(facts.wordsBy(at(1, 0, 0, 2), utc), 0);

    CabinetFacts paced;
    paced.words = 5;
    EXPECT_FALSE(paced.eta(100, at(10), utc));
    paced.pacePerDay = 10.0;
    EXPECT_EQ(paced.eta(100, at(10), utc), at(20));
    EXPECT_FALSE(paced.eta(5, at(10), utc));
    const CabinetFacts week = CabinetFacts::compute({said(at(8), words(70))}, {}, at(10), utc);
    EXPECT_EQ(week.pacePerDay, 10.0);
    EXPECT_FALSE(CabinetFacts::compute({said(at(1), words(70))}, {}, at(10), utc).pacePerDay);
}

// The cabinet and the celebrations read only what the facts look at: the same facts as
// from the whole records, a limit counting the records without an inserted text too.
TEST_F(EnglishLocale, TheLeanReadGivesTheFactsOfTheWholeRecords)
{
    DictationStore store;
    test::HistoryOptions options;
    options.end = at(28);
    options.days = 60;
    options.emptyShare = 0.1;
    for (const DictationRecord& record : test::generateHistory(options))
        store.insert(record);
    for (const int limit : {50000, 300}) {
        const QList<DictationRecord> whole = store.recent(limit);
        const QList<BadgeState> states = Badges::evaluate(whole, at(28, 12), utc);
        const CabinetFacts facts = CabinetFacts::compute(whole, states, at(28, 12), utc);
        ASSERT_FALSE(facts.receipts.isEmpty()) << limit;
        ASSERT_FALSE(facts.books.isEmpty()) << limit;
        const QList<DictationRecord> lean = CabinetFacts::read(store, limit);
        EXPECT_LT(lean.size(), whole.size()) << limit;
        EXPECT_EQ(CabinetFacts::compute(lean, states, at(28, 12), utc), facts) << limit;
    }
}

TEST_F(EnglishLocale, SealReceiptsAndNotes)
{
    const DictationRecord firstWords = said(at(2, 9), u"Hello there. How are you today?"_s);
    DictationRecord handsFree = said(at(3, 9), u"Going hands free."_s, u"Mail"_s, 95);
    const DictationRecord gone = said(at(4, 9), u"   "_s);
    const QList<DictationRecord> records{firstWords, handsFree, said(at(4, 9), u"Tonight we talk."_s, QString())};
    const QList<BadgeState> states{earned(u"first-words"_s, at(2, 9)), earned(u"no-hands"_s, at(3, 9)),
                                   earned(u"monologue"_s, at(9, 9)), earned(u"streak-3"_s, at(4, 9)),
                                   earned(u"night-owl"_s, at(4, 9))};
    const CabinetFacts facts = CabinetFacts::compute(records, states, at(4, 20), utc);
    EXPECT_EQ(facts.receipts.value(u"first-words"_s).text, u"Hello there. How are you today?"_s);
    EXPECT_TRUE(facts.receipts.value(u"first-words"_s).quoted);
    EXPECT_EQ(facts.receipts.value(u"no-hands"_s).text, u"One minute and thirty five seconds, hands free."_s);
    EXPECT_EQ(facts.noteFacts.value(u"no-hands"_s), (CabinetFacts::NoteFact{u"One minute and thirty five seconds"_s, u", in Mail."_s}));
    // Earned by a dictation no longer in the history: no proof.
    EXPECT_FALSE(facts.receipts.contains(u"monologue"_s));
    EXPECT_FALSE(facts.noteFacts.contains(u"monologue"_s));
    // A streak needs no dictation: its days and words.
    EXPECT_EQ(facts.receipts.value(u"streak-3"_s).text, u"Mar 2, 3 and 4. 12 words."_s);
    EXPECT_EQ(facts.noteFacts.value(u"streak-3"_s).strong, u"12 words"_s);
    EXPECT_EQ(facts.noteFacts.value(u"streak-3"_s).rest, u" since Monday."_s);
    // No app name: the note of an ordinary seal cannot be written.
    EXPECT_TRUE(facts.receipts.value(u"night-owl"_s).quoted);
    EXPECT_EQ(facts.receipts.value(u"night-owl"_s).text, u"Tonight we talk."_s);

    const DictationRecord blank = said(at(4, 2), u" \t "_s, u"Notes"_s);
    const auto owl = CabinetFacts::receipt(*Badges::badge(u"night-owl"_s), &blank, blank.createdAt, {}, utc);
    ASSERT_TRUE(owl);
    EXPECT_FALSE(owl->quoted);
    EXPECT_TRUE(owl->text.endsWith(u", in Notes."_s));
    EXPECT_FALSE(owl->app);
    Q_UNUSED(gone);
}

TEST_F(EnglishLocale, ThousandthWord)
{
    const DictationRecord before = said(at(1), words(998));
    const DictationRecord landing = said(at(2), u"and so it goes on."_s);
    const auto receipt = CabinetFacts::receipt(*Badges::badge(u"thousand"_s), &landing, landing.createdAt, {&before, &landing}, utc);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->text, u"Word 1,000 landed in “and so it goes on.”"_s);
    const DictationRecord short1 = said(at(3), u"only"_s);
    const auto last = CabinetFacts::receipt(*Badges::badge(u"thousand"_s), &short1, short1.createdAt, {&short1}, utc);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text, u"Word 1,000 landed in “only”"_s);
}
