#include <gtest/gtest.h>

#include "core/store/insights_read.h"
#include "core/store/sqlite_error.h"
#include "store_fixture.h"

using namespace tovik;
using namespace tovik::test;

namespace {

// Dictations whose columns take every form the insights read must carry over: absent and
// empty texts, text beyond ASCII, voice statistics in the compact and in a hand-written
// form, timed words with and without languages, a kept recording and a hands-free take.
void fillVaried(DictationStore& store)
{
    store.insert(dictation(utc(2025, 6, 1), "older"));
    store.insert(dictation(utc(2025, 6, 3), "newest"));
    store.insert(dictation(utc(2025, 5, 1))); // nothing inserted
    DictationRecord spoken = dictation(utc(2025, 6, 2, 9, 30, 15, 250), "Café – “quoted” 👋");
    spoken.rawText = QStringLiteral("um café quoted");
    spoken.appName = QStringLiteral("Text Editor");
    spoken.appBundleID = QStringLiteral("org.gnome.TextEditor");
    spoken.windowTitle = QStringLiteral("Notes — Café");
    spoken.mode = QStringLiteral("handsFree");
    spoken.languages = QStringLiteral("en,es");
    spoken.rawWordsJSON = QStringLiteral(R"([{"word":"um","start":0,"end":0.2,"language":"en"}])");
    spoken.latInserted = 0.42;
    spoken.audioPath = QStringLiteral("/tmp/kept.wav");
    VoiceStats voice;
    voice.speechSeconds = 2.5;
    voice.pauseCount = 2;
    voice.pitchMedianHz = 180;
    spoken.setVoice(voice);
    store.insert(spoken);
    DictationRecord plain = dictation(utc(2025, 6, 2, 10), "");
    plain.appName = QStringLiteral("Text Editor");
    plain.windowTitle = QStringLiteral(""); // empty, not absent
    plain.languages = QStringLiteral("");
    plain.rawWordsJSON = QStringLiteral(R"([{"word":"hola","start":0,"end":0.2,"language":"es"}])");
    plain.voiceJSON = QStringLiteral(R"({ "version": 1, "source": "words", "speechSeconds": 4,
        "startDelay": 0, "pauseCount": 0, "pauseSeconds": 0, "longestPause": 0, "voicedFrames": 0 })");
    store.insert(plain);
    DictationRecord broken = dictation(utc(2025, 6, 2, 11), "broken voice");
    broken.voiceJSON = QStringLiteral("not json");
    store.insert(broken);
}

} // namespace

// The reload's lean read gives the rows of what the store's whole-record insights read
// gives, newest first, whatever the limit; equal app names share one string.
TEST(InsightsRead, TheLeanRowsAreTheRowsOfTheWholeRecords)
{
    DictationStore store;
    EXPECT_TRUE(store.insightsRows(10).isEmpty());
    fillVaried(store);
    for (const int limit : {0, 1, 3, 6, 50}) {
        const QList<InsightsRow> rows = store.insightsRows(limit);
        EXPECT_EQ(rows, InsightsRows::of(store.recentForInsights(limit))) << limit;
        EXPECT_EQ(rows.size(), std::min(limit, 6)) << limit;
    }
    const QList<InsightsRow> rows = store.insightsRows(50);
    EXPECT_EQ(rows.first().insertedText, QStringLiteral("newest"));
    const auto row = [&](const QString& inserted) {
        return *std::find_if(rows.cbegin(), rows.cend(), [&](const InsightsRow& r) { return r.insertedText == inserted; });
    };
    const InsightsRow& spoken = row(QStringLiteral("Café – “quoted” 👋"));
    EXPECT_EQ(spoken.createdAt, utc(2025, 6, 2, 9, 30, 15, 250));
    ASSERT_TRUE(spoken.voice);
    EXPECT_EQ(spoken.voice->pitchMedianHz, 180);
    EXPECT_FALSE(spoken.rawWordsJSON); // the languages name codes: the timed words stay unread
    const InsightsRow& plain = row(QStringLiteral(""));
    EXPECT_EQ(plain.windowTitle, QStringLiteral(""));
    EXPECT_TRUE(plain.rawWordsJSON);
    ASSERT_TRUE(plain.voice);
    EXPECT_EQ(plain.voice->speechSeconds, 4);
    EXPECT_FALSE(row(QStringLiteral("broken voice")).voice);
    EXPECT_EQ(spoken.appName->constData(), plain.appName->constData());
    // A row the whole read cannot decode fails this read the same way.
    store.db().write([](Connection& c) { c.prepare(R"(UPDATE "dictation" SET "createdAt" = 'soon' WHERE "id" = 1)").run(); });
    EXPECT_THROW(store.recentForInsights(50), RowDecodingError);
    EXPECT_THROW(store.insightsRows(50), RowDecodingError);
}

// A whole history is read in the table's order and put newest first as the date index
// orders it: equal dates newest row first, and dates by their stored text (a "T" form orders
// after a blank one of the same day), whether the table holds them in that order or not.
TEST(InsightsRead, AWholeHistoryComesInTheDateIndexsOrder)
{
    struct Case {
        const char* name;
        std::vector<const char*> dates; // stored texts, in the table's order
    };
    const Case cases[] = {
        {"in order with equal dates",
         {"2025-06-01 08:00:00.000", "2025-06-02 10:00:00.000", "2025-06-02 10:00:00.000", "2025-06-03 09:00:00.000"}},
        {"out of order, other forms",
         {"2025-06-02 10:00:00.000", "2025-06-01", "2025-06-02T09:00", "2025-06-02 10:00:00.000", "2025-06-03 08:00:00.000",
          "2025-06-02 10:00"}},
    };
    for (const Case& c : cases) {
        DictationStore store;
        for (size_t i = 0; i < c.dates.size(); ++i)
            store.insert(dictation(utc(2025, 1, 1), "text"));
        store.db().write([&](Connection& connection) {
            for (size_t i = 0; i < c.dates.size(); ++i) {
                auto update = connection.prepare(R"(UPDATE "dictation" SET "createdAt" = ? WHERE "id" = ?)");
                update.bindAll({QString::fromLatin1(c.dates[i]), qint64(i + 1)});
                update.run();
            }
        });
        const auto ids = [](const auto& rows) {
            QList<qint64> list;
            for (const auto& row : rows)
                list.append(*row.id);
            return list;
        };
        for (int limit = 1; limit <= int(c.dates.size()) + 1; ++limit)
            EXPECT_EQ(ids(store.insightsRows(limit)), ids(store.recentForInsights(limit))) << c.name << ", " << limit;
    }
}
