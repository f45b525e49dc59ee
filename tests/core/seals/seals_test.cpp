#include <gtest/gtest.h>

#include "core/insights/calendar.h"
#include "core/insights/record_digest.h"
#include "core/seals/badge_book.h"
#include "core/seals/badges.h"
#include "core/seals/celebrations.h"
#include "core/seals/seal_row.h"
#include "core/settings/defaults_store.h"
#include "core/store/dictation_record.h"
#include "core/store/dictation_store.h"
#include "core/text/reference_date.h"
#include "fakes/history_generator.h"
#include "support/test_support.h"

#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>
#include <thread>

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

const Calendar utc{u"UTC"_s};

QDateTime at(int day, int hour = 12, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), QTimeZone::utc());
}

DictationRecord said(const QDateTime& when, const QString& text = u"hello there"_s, double seconds = 3.0)
{
    DictationRecord record(when, seconds, true);
    record.insertedText = text;
    return record;
}

const BadgeState& stateOf(const QList<BadgeState>& states, const QString& id)
{
    for (const BadgeState& state : states)
        if (state.id() == id)
            return state;
    static const BadgeState none;
    ADD_FAILURE() << "no state " << id.toStdString();
    return none;
}

std::optional<QDateTime> earnedAt(const QList<DictationRecord>& records, const QString& id)
{
    return stateOf(Badges::evaluate(records, at(28), utc), id).earnedAt;
}

DefaultsStore freshStore()
{
    return *DefaultsStore::named(u"test."_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
}

} // namespace

TEST(SealCatalogue, EighteenSealsInOrder)
{
    const QList<Badge>& all = Badges::all();
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all[0].id, u"first-words"_s);
    EXPECT_EQ(all[9].hint, u"Talk for 30 seconds, 40 words or more, without an “um”."_s);
    EXPECT_EQ(all[17].id, u"houston"_s);
    QSet<QString> ids;
    for (const Badge& seal : all) {
        ids.insert(seal.id);
        EXPECT_EQ(seal.hint.isEmpty(), seal.secret()) << seal.id.toStdString();
        if (seal.secret()) {
            EXPECT_FALSE(Badges::phrases().value(seal.id).isEmpty());
        }
    }
    EXPECT_EQ(ids.size(), 18);
    for (auto it = Badges::phrases().cbegin(); it != Badges::phrases().cend(); ++it)
        EXPECT_TRUE(Badges::badge(it.key())->secret());
    EXPECT_EQ(Badges::badge(u"thousand"_s), all[1]);
    EXPECT_FALSE(Badges::badge(u"Thousand"_s));
    EXPECT_FALSE(Badges::badge(QString()));
    EXPECT_EQ(BadgeKinds::rawValue(BadgeKinds::allCases().last()), u"secret"_s);

    BadgeState state{all[0], std::nullopt, 0.5, u"a"_s};
    EXPECT_FALSE(state.earned());
    BadgeState other = state;
    other.progressLabel = u"b"_s;
    EXPECT_NE(state, other);
}

TEST(SealEvaluation, AnEmptyHistoryShowsProgressOnTheCountedSeals)
{
    const QList<BadgeState> states = Badges::evaluate({}, at(1), utc);
    ASSERT_EQ(states.size(), 18);
    for (const BadgeState& state : states)
        EXPECT_FALSE(state.earned());
    EXPECT_EQ(stateOf(states, u"thousand"_s).progress, 0.0);
    EXPECT_EQ(stateOf(states, u"thousand"_s).progressLabel, u"0 of 1,000 words"_s);
    EXPECT_EQ(stateOf(states, u"streak-7"_s).progressLabel, u"Longest so far: 0 days"_s);
    EXPECT_EQ(stateOf(states, u"hundredth"_s).progressLabel, u"0 of 100"_s);
    EXPECT_FALSE(stateOf(states, u"monologue"_s).progress);
    EXPECT_FALSE(stateOf(states, u"night-owl"_s).progressLabel);
}

TEST(SealEvaluation, RecordsWithNothingInsertedCountForNothing)
{
    DictationRecord record = said(at(2, 3), QString(), 400);
    record.mode = u"handsFree"_s;
    record.rawText = u"carpe diem"_s;
    DictationRecord absent = record;
    absent.insertedText.reset();
    for (const BadgeState& state : Badges::evaluate({record, absent}, at(3), utc))
        EXPECT_FALSE(state.earned()) << state.id().toStdString();
}

TEST(SealEvaluation, OnlyTextThatReachedAFieldEarnsASeal)
{
    const struct {
        const char* mode; // nothing: a record from before the outcome was kept
        bool earns;
    } outcomes[] = {{"pasted", true}, {"pasted-unverified", true}, {nullptr, true}, {"typed", true},
                    {"typed-unverified", true}, {"copied", false}, {"kept", false}, {"failed", false},
                    {"held", false}};
    for (const auto& outcome : outcomes) {
        const std::string name = outcome.mode ? outcome.mode : "none";
        DictationRecord record = said(at(2, 3), u"carpe diem"_s, 400);
        record.mode = u"handsFree"_s;
        if (outcome.mode)
            record.insertionMode = QString::fromLatin1(outcome.mode);
        DictationStore store;
        store.insert(record);
        const QList<InsightsRow> rows = store.insightsRows(10);
        const InsightsEngine::HistoryDigest digest(rows, utc);
        // The whole record, the store's seal rows and the insights' digest judge alike.
        const QList<QList<BadgeState>> judged{Badges::evaluate({record}, at(3), utc),
                                              Badges::evaluateRows(SealRows::read(store, -1), at(3), utc),
                                              Badges::evaluateRows(digest.sealRows(), at(3), utc)};
        for (qsizetype road = 0; road < judged.size(); ++road)
            for (const char* id : {"first-words", "no-hands", "monologue", "night-owl", "carpe-diem"})
                EXPECT_EQ(stateOf(judged[road], QString::fromLatin1(id)).earned(), outcome.earns)
                    << name << " " << id << " road " << road;
    }

    // A first dictation left on the clipboard: First Words waits for the first that arrived,
    // and the hundredth counts only those.
    QList<DictationRecord> records;
    DictationRecord copied = said(at(2));
    copied.insertionMode = u"copied"_s;
    records.append(copied);
    for (int i = 0; i < 100; ++i) {
        DictationRecord pasted = said(at(3).addSecs(i));
        pasted.insertionMode = u"pasted"_s;
        records.append(pasted);
    }
    EXPECT_EQ(earnedAt(records, u"first-words"_s), at(3));
    EXPECT_EQ(earnedAt(records, u"hundredth"_s), at(3).addSecs(99));
    records.removeLast();
    EXPECT_FALSE(earnedAt(records, u"hundredth"_s));
}

TEST(SealEvaluation, Scenarios)
{
    struct Row {
        const char* name;
        QList<DictationRecord> records;
        QString id;
        std::optional<QDateTime> earned;
    };
    DictationRecord handsFree = said(at(3));
    handsFree.mode = u"handsFree"_s;
    const auto app = [](const QDateTime& when, const char* name) {
        DictationRecord record = said(when);
        record.appName = QString::fromUtf8(name);
        return record;
    };
    DictationRecord own = app(at(5, 10, 10), "Tovik");
    DictationRecord ownBundle = app(at(5, 10, 20), "Preferences");
    ownBundle.appBundleID = u"com.kelm.tovik"_s;
    const QString forty = QString(u"word "_s).repeated(39);
    const auto take = [&](const QString& raw, const QString& inserted) {
        DictationRecord record = said(at(6), inserted, 30.0);
        record.rawText = raw;
        return record;
    };
    DictationRecord bilingual = said(at(7));
    bilingual.languages = u"en-US, es-419"_s;
    DictationRecord onlyEnglish = said(at(7));
    onlyEnglish.languages = u"en"_s;
    onlyEnglish.setWords({TranscriptWord{u"hola"_s, std::nullopt, 0, 1, std::nullopt, u"es"_s}});
    DictationRecord capitals = said(at(7));
    capitals.languages = u"EN,\tEs-MX"_s;
    DictationRecord wordsOnly = said(at(7, 13));
    wordsOnly.setWords({TranscriptWord{u"hi"_s, std::nullopt, 0, 1, std::nullopt, u"en"_s},
                        TranscriptWord{u"hola"_s, std::nullopt, 1, 2, std::nullopt, u"ES"_s}});
    DictationRecord rawSecret = said(at(8), u"Open sesame"_s);
    rawSecret.rawText = u"open, says me"_s;

    const QList<Row> rows{
        {"first words at the first", {said(at(4)), said(at(2))}, u"first-words"_s, at(2)},
        {"1,000 words exactly", {said(at(2), QString(u"w "_s).repeated(600)), said(at(3), QString(u"w "_s).repeated(400))}, u"thousand"_s, at(3)},
        {"999 words", {said(at(2), QString(u"w "_s).repeated(999))}, u"thousand"_s, std::nullopt},
        {"hands-free", {said(at(2)), handsFree}, u"no-hands"_s, at(3)},
        {"night at 04:59", {said(at(2, 4, 59))}, u"night-owl"_s, at(2, 4, 59)},
        {"not night at 05:00", {said(at(2, 5))}, u"night-owl"_s, std::nullopt},
        {"early at 05:00", {said(at(2, 5))}, u"early-bird"_s, at(2, 5)},
        {"early at 06:59", {said(at(2, 6, 59))}, u"early-bird"_s, at(2, 6, 59)},
        {"not early at 07:00", {said(at(2, 7))}, u"early-bird"_s, std::nullopt},
        {"monologue at 300 s", {said(at(2), u"x"_s, 300.0)}, u"monologue"_s, at(2)},
        {"three apps in 3,600 s", {app(at(5, 10), "Mail"), app(at(5, 10, 30), "Slack"), app(at(5, 11), "Editor")}, u"everywhere"_s, at(5, 11)},
        {"three apps in 3,601 s", {app(at(5, 10), "Mail"), app(at(5, 10, 30), "Slack"), app(at(5, 11, 0, 1), "Editor")}, u"everywhere"_s, std::nullopt},
        {"own windows never count", {app(at(5, 10), "Mail"), own, ownBundle}, u"everywhere"_s, std::nullopt},
        {"capitals make another app", {app(at(5, 10), "Mail"), app(at(5, 10, 1), "mail"), app(at(5, 10, 2), "MAIL")}, u"everywhere"_s, at(5, 10, 2)},
        {"clean take keeping its eh", {take(forty + u"eh"_s, forty + u"eh"_s)}, u"clean-take"_s, at(6)},
        {"eh removed was a filler", {take(forty + u"eh"_s, forty)}, u"clean-take"_s, std::nullopt},
        {"a raw um", {take(forty + u"um word"_s, forty)}, u"clean-take"_s, std::nullopt},
        {"curly apostrophe makes two tokens", {take(QString(u"word "_s).repeated(38) + u"don’t"_s, u"x"_s)}, u"clean-take"_s, at(6)},
        {"straight apostrophe makes one", {take(QString(u"word "_s).repeated(38) + u"don't"_s, u"x"_s)}, u"clean-take"_s, std::nullopt},
        {"codes with a space", {bilingual}, u"both-tongues"_s, at(7)},
        {"codes in capitals", {capitals}, u"both-tongues"_s, at(7)},
        {"codes win over words", {onlyEnglish}, u"both-tongues"_s, std::nullopt},
        {"words when no codes", {wordsOnly}, u"both-tongues"_s, at(7, 13)},
        {"secret with accents and commas", {said(at(8), u"¡Ábrete, Sésamo!"_s)}, u"open-sesame"_s, at(8)},
        {"secret with a word inserted", {said(at(8), u"open the sesame"_s)}, u"open-sesame"_s, std::nullopt},
        {"inserted text only without raw", {rawSecret}, u"open-sesame"_s, std::nullopt},
        {"secret after a false start, in any case", {said(at(8), u"I want to go. To BE or NOT to be!"_s)}, u"to-be"_s, at(8)},
        {"secret cut off at the end", {said(at(8), u"Houston, we have a"_s)}, u"houston"_s, std::nullopt},
        {"houston in Spanish", {said(at(8), u"Houston, tenemos un problema."_s)}, u"houston"_s, at(8)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(earnedAt(row.records, row.id), row.earned) << row.name;
}

TEST(SealEvaluation, ProgressOfTheLongestTakeAndTheHundredth)
{
    const QList<BadgeState> states = Badges::evaluate({said(at(2), u"x"_s, 299.6)}, at(3), utc);
    EXPECT_DOUBLE_EQ(*stateOf(states, u"monologue"_s).progress, 299.6 / 300);
    EXPECT_EQ(stateOf(states, u"monologue"_s).progressLabel, u"Longest so far: 5 min 0 s"_s);
    EXPECT_EQ(stateOf(states, u"hundredth"_s).progressLabel, u"1 of 100"_s);
    EXPECT_EQ(stateOf(states, u"streak-3"_s).progressLabel, u"Longest so far: 1 day"_s);

    QList<DictationRecord> hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(said(at(2).addSecs(i)));
    EXPECT_EQ(earnedAt(hundred, u"hundredth"_s), at(2).addSecs(99));
    EXPECT_EQ(Badges::clock(59.4), u"59 s"_s);
    EXPECT_EQ(Badges::clock(245.5), u"4 min 6 s"_s);
}

TEST(SealEvaluation, StreaksWithFreezes)
{
    EXPECT_EQ(earnedAt({said(at(1, 9)), said(at(2, 9)), said(at(3, 15)), said(at(3, 10))}, u"streak-3"_s), at(3, 10));
    // Day 3 missed: days 1, 2, 4, 5 reach a run of 4 on day 5.
    const QList<DictationRecord> bridged{said(at(1)), said(at(2)), said(at(4)), said(at(5))};
    EXPECT_EQ(Badges::streakReached(4, bridged, utc), at(5));
    // Two missed days (3 and 6) less than seven days apart: the run counts again from day 4.
    QList<DictationRecord> twice{said(at(1)), said(at(2)), said(at(4)), said(at(5)), said(at(7)), said(at(8))};
    EXPECT_EQ(Badges::streakReached(5, twice, utc), std::nullopt);
    twice.append(said(at(9)));
    EXPECT_EQ(Badges::streakReached(5, twice, utc), at(9));
    // Seven days after the first freeze a second one bridges without a restart.
    const QList<DictationRecord> spaced{said(at(1)), said(at(3)), said(at(4)), said(at(5)), said(at(6)), said(at(7)), said(at(8)), said(at(10))};
    EXPECT_EQ(Badges::streakReached(8, spaced, utc), at(10));
    EXPECT_EQ(Badges::streakReached(3, {}, utc), std::nullopt);
}

TEST(SealEvaluation, NewlyEarnedLatestFirstCatalogueOrderAmongEquals)
{
    const QList<DictationRecord> records{said(at(2, 4))};
    const QList<BadgeState> states = Badges::evaluate(records, at(3), utc);
    QStringList ids;
    for (const BadgeState& state : Badges::newlyEarned(states, {}))
        ids.append(state.id());
    EXPECT_EQ(ids, QStringList({u"first-words"_s, u"night-owl"_s}));
    EXPECT_EQ(Badges::newlyEarned(states, {u"night-owl"_s}).size(), 1);
}

TEST(SealEvaluation, AGeneratedYearEarnsTheCommonSeals)
{
    test::HistoryOptions options;
    options.end = at(28);
    options.days = 200;
    const QList<BadgeState> states = Badges::evaluate(test::generateHistory(options), at(28), utc);
    for (const char* id : {"first-words", "thousand", "streak-3", "streak-7", "hundredth", "everywhere"})
        EXPECT_TRUE(stateOf(states, QString::fromLatin1(id)).earned()) << id;
}

namespace {

// Two months of generated history, with languages known only from the timed words, a long
// clean take and a hands-free one.
void fillSealHistory(DictationStore& store)
{
    test::HistoryOptions options;
    options.end = at(28);
    options.days = 60;
    for (const DictationRecord& record : test::generateHistory(options))
        store.insert(record);
    DictationRecord words = said(at(28, 9), u"hola hello"_s);
    words.setWords({{u"hola"_s, std::nullopt, 0, 0.4, 0.9, u"es"_s}, {u"hello"_s, std::nullopt, 0.5, 0.9, 0.9, u"en"_s}});
    store.insert(words);
    DictationRecord take = said(at(28, 10), QStringList(50, u"word"_s).join(u' '), 40);
    take.rawText = take.insertedText;
    take.mode = u"handsFree"_s;
    store.insert(take);
}

} // namespace

TEST(SealEvaluation, TheSealsReadOfTheStoreJudgesAsTheWholeRecords)
{
    DictationStore store;
    fillSealHistory(store);

    const QList<DictationRecord> whole = store.all();
    const QList<DictationRecord> sealed = store.recentForSeals(-1);
    EXPECT_LT(sealed.size(), whole.size()); // the records with nothing inserted stay unread
    const QList<BadgeState> states = Badges::evaluate(sealed, at(28, 12), utc);
    EXPECT_EQ(states, Badges::evaluate(whole, at(28, 12), utc));
    for (const char* id : {"both-tongues", "clean-take", "no-hands"})
        EXPECT_TRUE(stateOf(states, QString::fromLatin1(id)).earned()) << id;
    EXPECT_EQ(Celebrations::facts(sealed, std::nullopt, at(28, 12), utc),
              Celebrations::facts(whole, std::nullopt, at(28, 12), utc));
}

TEST(SealEvaluation, TheLeanRowsJudgeAsTheWholeRecords)
{
    DictationStore store;
    fillSealHistory(store);
    // Secret phrases: heard, written with accents and no raw text, and one written only
    // where a raw text without it was heard (the raw text decides).
    DictationRecord carpe = said(at(20, 11), u"Seize it."_s);
    carpe.rawText = u"well, Carpe   DIEM!"_s;
    store.insert(carpe);
    store.insert(said(at(21, 11), u"¡Ábrete, sésamo!"_s));
    DictationRecord houston = said(at(22, 11), u"Houston, we have a problem"_s);
    houston.rawText = u"nothing to see"_s;
    store.insert(houston);
    DictationRecord blank = said(at(22, 12), QString());
    blank.rawText = u"to be or not to be"_s;
    store.insert(blank); // nothing inserted: never counted
    // A long take of the app itself does not count towards the three apps.
    DictationRecord own = said(at(23, 1), u"own words"_s, 320);
    own.appName = u"Tovik"_s;
    store.insert(own);

    const QList<DictationRecord> whole = store.all();
    const QList<SealRow> rows = SealRows::read(store, -1);
    EXPECT_EQ(rows, SealRows::of(store.recentForSeals(-1)));
    EXPECT_LT(rows.size(), whole.size()); // the records with nothing inserted make no row
    const QList<BadgeState> states = Badges::evaluateRows(rows, at(28, 12), utc);
    EXPECT_EQ(states, Badges::evaluate(whole, at(28, 12), utc));
    for (const char* id : {"both-tongues", "clean-take", "no-hands", "monologue", "night-owl"})
        EXPECT_TRUE(stateOf(states, QString::fromLatin1(id)).earned()) << id;
    EXPECT_EQ(stateOf(states, u"carpe-diem"_s).earnedAt, at(20, 11));
    EXPECT_EQ(stateOf(states, u"open-sesame"_s).earnedAt, at(21, 11));
    EXPECT_FALSE(stateOf(states, u"houston"_s).earned());
    EXPECT_FALSE(stateOf(states, u"to-be"_s).earned());
    EXPECT_EQ(Celebrations::factsOfRows(rows, std::nullopt, utc), Celebrations::facts(whole, std::nullopt, at(28, 12), utc));
    EXPECT_EQ(Celebrations::factsOfRows(rows, 1'000'000, utc), Celebrations::facts(whole, 1'000'000, at(28, 12), utc));

    // The newest part of the history, as the celebration check reads it.
    for (const int limit : {0, 1, 40, 700}) {
        const QList<DictationRecord> newest = store.recent(limit);
        const QList<SealRow> part = SealRows::read(store, limit);
        EXPECT_EQ(Badges::evaluateRows(part, at(28, 12), utc), Badges::evaluate(newest, at(28, 12), utc)) << limit;
        EXPECT_EQ(Celebrations::factsOfRows(part, std::nullopt, utc),
                  Celebrations::facts(newest, std::nullopt, at(28, 12), utc))
            << limit;
    }
}

TEST(SealBook, RecordLearnsTheCatalogueAndKeepsTheEarliestDates)
{
    BadgeBook book;
    QList<BadgeState> result = book.record(std::nullopt, at(10));
    EXPECT_EQ(book.knownSince.size(), 18);
    EXPECT_TRUE(book.earned.isEmpty());
    EXPECT_TRUE(book.seen.isEmpty());
    ASSERT_EQ(result.size(), 18);
    EXPECT_FALSE(result[0].earned());
    EXPECT_FALSE(result[1].progress);

    const Badge first = Badges::all()[0];
    const Badge night = *Badges::badge(u"night-owl"_s);
    const Badge thousand = Badges::all()[1];
    result = book.record(QList<BadgeState>{{first, at(11, 10)}, {night, at(9)}, {thousand, std::nullopt, 0.5, u"500"_s},
                                           {Badge{u"retired"_s}, at(11)}},
                         at(12));
    EXPECT_EQ(result[0].earnedAt, at(11, 10));
    EXPECT_EQ(result[1].progress, 0.5);
    // Earned before the seal was known: recorded, not news. Unknown ids: stored, never shown.
    EXPECT_TRUE(book.seen.contains(u"night-owl"_s));
    EXPECT_TRUE(book.seen.contains(u"retired"_s));
    EXPECT_EQ(book.earned.value(u"retired"_s), at(11));
    EXPECT_EQ(book.unseen(result).size(), 1);

    // A later evaluation (its first dictation deleted meanwhile) keeps the book's date.
    result = book.record(QList<BadgeState>{{first, at(11, 11)}}, at(13));
    EXPECT_EQ(result[0].earnedAt, at(11, 10));
    EXPECT_FALSE(result[0].progress);
}

TEST(SealBook, SavingMergesWithWhatIsStored)
{
    const DefaultsStore store = freshStore();
    store.setDictionary(u"sealsEarned"_s, {{u"thousand"_s, secondsSinceReferenceDate(at(5))},
                                            {u"first-words"_s, secondsSinceReferenceDate(at(1))},
                                            {u"other"_s, secondsSinceReferenceDate(at(2))},
                                            {u"broken"_s, u"yesterday"_s}});
    store.setStringArray(u"sealsSeen"_s, {u"b"_s, u"a"_s});
    BadgeBook loaded = BadgeBook::load(store);
    EXPECT_FALSE(loaded.earned.contains(u"broken"_s));
    EXPECT_EQ(loaded.earned.value(u"thousand"_s), at(5));

    BadgeBook book;
    book.earned = {{u"thousand"_s, at(4)}, {u"first-words"_s, at(3)}, {u"broken"_s, at(6)}};
    book.seen = {u"c"_s};
    book.save(store);
    const BadgeBook saved = BadgeBook::load(store);
    EXPECT_EQ(saved.earned.value(u"thousand"_s), at(4));
    EXPECT_EQ(saved.earned.value(u"first-words"_s), at(1));
    EXPECT_EQ(saved.earned.value(u"other"_s), at(2));
    EXPECT_EQ(saved.earned.value(u"broken"_s), at(6));
    EXPECT_EQ(store.stringArray(u"sealsSeen"_s), QStringList({u"a"_s, u"b"_s, u"c"_s}));
}

TEST(SealBook, TwoWritersRacingKeepTheEarliestDatesAndEverySeenId)
{
    const DefaultsStore store = freshStore();
    constexpr int rounds = 40;
    const auto writer = [&](int offset) {
        for (int i = 0; i < rounds; ++i) {
            BadgeBook book = BadgeBook::load(store);
            book.earned.insert(u"seal-%1"_s.arg(offset + i), at(20).addSecs(offset * 100 - i));
            book.seen.insert(u"seen-%1"_s.arg(offset + i));
            // A stale later date never replaces the stored earlier one.
            book.earned.insert(u"shared"_s, at(1).addSecs(offset + i));
            book.save(store);
        }
    };
    std::thread a(writer, 0), b(writer, 1000);
    a.join();
    b.join();
    const BadgeBook book = BadgeBook::load(store);
    EXPECT_EQ(book.earned.size(), 2 * rounds + 1);
    EXPECT_EQ(book.seen.size(), 2 * rounds);
    EXPECT_EQ(book.earned.value(u"shared"_s), at(1));
}

TEST(SealBook, MarkSeenAndKeep)
{
    const DefaultsStore store = freshStore();
    BadgeBook::markSeen({}, store);
    EXPECT_FALSE(store.contains(u"sealsSeen"_s));
    BadgeBook::keep(std::nullopt, store, at(3));
    EXPECT_EQ(BadgeBook::load(store).knownSince.size(), 18);
    BadgeBook::markSeen({u"thousand"_s}, store);
    EXPECT_EQ(store.stringArray(u"sealsSeen"_s), QStringList({u"thousand"_s}));
}
