#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "core/brand/brand.h"
#include "core/store/kept_audio.h"
#include "core/store/sqlite_error.h"
#include "store_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

using namespace tovik;
using namespace tovik::test;

namespace {

DictationRecord everyField()
{
    DictationRecord r(utc(2025, 6, 7, 8, 9, 10, 123), 4.25, true);
    r.mode = QStringLiteral("handsFree");
    r.appBundleID = QStringLiteral("org.gnome.TextEditor");
    r.appName = QStringLiteral("Text Editor");
    r.windowTitle = QStringLiteral("notes.txt — ünïcode");
    r.inputDevice = QStringLiteral("USB Mic");
    r.sttProvider = QStringLiteral("deepgram");
    r.sttModel = QStringLiteral("nova-3");
    r.sttMode = QStringLiteral("streaming");
    r.rawText = QStringLiteral("hello world");
    r.setWords({{QStringLiteral("hello"), QStringLiteral("Hello"), 0.0, 0.4, 0.9, QStringLiteral("en")},
                {QStringLiteral("world"), std::nullopt, 0.5, 1.0, std::nullopt, std::nullopt}});
    r.languages = QStringLiteral("en,de");
    r.cleanupPath = QStringLiteral("llm");
    r.cleanupProvider = QStringLiteral("openai");
    r.cleanupModel = QStringLiteral("gpt-x");
    r.promptVersion = QStringLiteral("p7");
    r.cleanedText = QStringLiteral("Hello world.");
    r.insertedText = QStringLiteral("Hello world. ");
    r.insertionMode = QStringLiteral("pasted");
    r.latMicReady = 0.05;
    r.latSTTConnect = 0.2;
    r.latSTTFinal = 0.3;
    r.latCleanup = 0.45;
    r.latInserted = 0.9;
    r.llmInputTokens = 1200;
    r.llmCachedTokens = 1024;
    r.llmOutputTokens = 9;
    r.audioPath = QStringLiteral("/nowhere/1.wav");
    r.error = QStringLiteral("No transcript");
    VoiceStats voice;
    voice.speechSeconds = 3;
    voice.loudnessDB = -21.5;
    r.setVoice(voice);
    return r;
}

CommandRecord everyCommandField()
{
    CommandRecord c(utc(2025, 6, 7, 8, 9, 11));
    c.appBundleID = QStringLiteral("firefox");
    c.appName = QStringLiteral("Firefox");
    c.instruction = QStringLiteral("make it formal");
    c.selectedText = QStringLiteral("hey");
    c.resultText = QStringLiteral("Good day");
    c.selectionSource = QStringLiteral("copy: late");
    c.insertionMode = QStringLiteral("added-pasted");
    c.model = QStringLiteral("claude-x");
    c.promptVersion = QStringLiteral("c3");
    c.latRewrite = 1.25;
    c.latTotal = 2.5;
    c.error = QStringLiteral("boom");
    return c;
}

} // namespace

TEST(HistoryRoundTrip, EveryFieldComesBackAndNewRowsLeaveEditedTextNull)
{
    DictationStore store;
    const DictationRecord full = everyField();
    const auto saved = store.insert(full);
    ASSERT_TRUE(saved.id);
    DictationRecord expected = full;
    expected.id = saved.id;
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(store.record(*saved.id), expected);
    EXPECT_EQ(store.record(*saved.id)->words(), full.words());
    EXPECT_EQ(store.record(*saved.id)->voice(), full.voice());

    // A record with every optional absent comes back with them absent.
    const auto bare = store.insert(DictationRecord(utc(2025, 1, 1), 0, false));
    DictationRecord bareExpected(utc(2025, 1, 1), 0, false);
    bareExpected.id = bare.id;
    EXPECT_EQ(store.record(*bare.id), bareExpected);

    const auto command = store.insert(everyCommandField());
    CommandRecord commandExpected = everyCommandField();
    commandExpected.id = command.id;
    EXPECT_EQ(store.allCommands(), QList<CommandRecord>{commandExpected});

    store.db().read([&](Connection& c) {
        EXPECT_EQ(columnTexts(c, "SELECT editedText FROM dictation"), (QStringList{QStringLiteral("NULL"), QStringLiteral("NULL")}));
        EXPECT_EQ(columnTexts(c, "SELECT createdAt FROM dictation ORDER BY id"),
                  (QStringList{QStringLiteral("2025-06-07 08:09:10.123"), QStringLiteral("2025-01-01 00:00:00.000")}));
        EXPECT_EQ(columnTexts(c, "SELECT typeof(speechDetected) || speechDetected FROM dictation ORDER BY id"),
                  (QStringList{QStringLiteral("integer1"), QStringLiteral("integer0")}));
    });
}

TEST(HistoryRoundTrip, TheInsightsReadLoadsOnlyItsColumnsNewestFirst)
{
    DictationStore store;
    const DictationRecord older = store.insert(dictation(utc(2025, 6, 1), "older"));
    const DictationRecord full = store.insert(everyField());
    store.insert(dictation(utc(2025, 5, 1), "oldest"));

    const QList<DictationRecord> read = store.recentForInsights(2);
    ASSERT_EQ(read.size(), 2);
    DictationRecord expected(full.createdAt, full.audioDuration, full.speechDetected);
    expected.id = full.id;
    expected.mode = full.mode;
    expected.appBundleID = full.appBundleID;
    expected.appName = full.appName;
    expected.windowTitle = full.windowTitle;
    expected.rawText = full.rawText;
    expected.languages = full.languages; // which name codes: the timed words stay unread
    expected.insertedText = full.insertedText;
    expected.latInserted = full.latInserted;
    expected.voiceJSON = full.voiceJSON;
    expected.audioPath = full.audioPath; // the Home rows play and save it
    expected.insertionMode = full.insertionMode; // the seals count only text that reached a field
    EXPECT_EQ(read[0], expected); // the cleaned text, engines and other timings stay unread
    EXPECT_EQ(read[0].voice(), full.voice());
    EXPECT_EQ(read[1].id, older.id);
}

TEST(HistoryRoundTrip, TheSealsReadLoadsOnlyItsColumnsOfCountedRecords)
{
    DictationStore store;
    const DictationRecord full = store.insert(everyField());
    DictationRecord noCodes = everyField();
    noCodes.createdAt = utc(2025, 6, 8);
    noCodes.languages = QStringLiteral(" , ");
    noCodes = store.insert(noCodes);
    store.insert(dictation(utc(2025, 6, 9), ""));  // not counted
    store.insert(dictation(utc(2025, 6, 10)));     // not counted
    const DictationRecord oldest = store.insert(dictation(utc(2025, 1, 1), "oldest"));

    const QList<DictationRecord> read = store.recentForSeals(-1);
    ASSERT_EQ(read.size(), 3);
    DictationRecord expected(full.createdAt, full.audioDuration, full.speechDetected);
    expected.id = full.id;
    expected.mode = full.mode;
    expected.appBundleID = full.appBundleID;
    expected.appName = full.appName;
    expected.rawText = full.rawText;
    expected.languages = full.languages;
    expected.insertedText = full.insertedText;
    expected.insertionMode = full.insertionMode;
    // The timed words only where the languages column names no code.
    EXPECT_EQ(read[1], expected);
    expected.id = noCodes.id;
    expected.createdAt = noCodes.createdAt;
    expected.languages = noCodes.languages;
    expected.rawWordsJSON = noCodes.rawWordsJSON;
    EXPECT_EQ(read[0], expected);
    EXPECT_EQ(read[2].id, oldest.id);
    // The limit counts the newest rows, counted or not.
    EXPECT_EQ(store.recentForSeals(3).size(), 1);
}

TEST(HistoryRoundTrip, TheSealsWalkReadsPageByPageTheRowsOfTheOneRead)
{
    // More rows than a page, three to a creation time (counted from the newest) so that ties
    // meet the pages' edges, every seventh without an inserted text: the walk visits the
    // counted rows among the newest `limit`, newest first (ties oldest id first), each once,
    // as the one read does.
    DictationStore store;
    struct Row {
        QDateTime at;
        qint64 id;
        bool counted;
    };
    std::vector<Row> rows;
    const QDateTime start = utc(2024, 1, 1);
    for (int i = 0; i < 2600; ++i) {
        const bool counted = i % 7 != 0;
        const DictationRecord r = store.insert(dictation(start.addSecs((i + 1) / 3), counted ? "words" : ""));
        rows.push_back({r.createdAt, *r.id, counted});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.at != b.at ? a.at > b.at : a.id < b.id; });
    for (const int limit : {-1, 1, 2, 999, 1000, 1001, 2000, 2599, 2600, 5000}) {
        SCOPED_TRACE(limit);
        QList<qint64> visited;
        store.eachForSeals(limit, [&visited](const DictationRecord& r) { visited.append(*r.id); });
        QList<qint64> once;
        for (const DictationRecord& r : store.recentForSeals(limit))
            once.append(*r.id);
        EXPECT_EQ(visited, once);
        if (limit >= 0 && limit % 3 != 0)
            continue; // a limit inside a creation time takes the newest ids of it: the one read decides
        QList<qint64> expected;
        for (size_t i = 0; i < rows.size() && (limit < 0 || i < size_t(limit)); ++i)
            if (rows[i].counted)
                expected.append(rows[i].id);
        EXPECT_EQ(visited, expected);
    }
}

TEST(HistoryRoundTrip, TheRecentRowsWithTextAreWholeRecordsNewestFirst)
{
    DictationStore store;
    store.insert(dictation(utc(2025, 5, 1), "oldest"));
    const DictationRecord full = store.insert(everyField());
    store.insert(dictation(utc(2025, 6, 1), "older"));
    store.insert(dictation(utc(2025, 7, 1), ""));
    store.insert(dictation(utc(2025, 7, 2))); // nothing inserted

    const QList<DictationRecord> read = store.recentWithText(2);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], store.record(*full.id));
    EXPECT_EQ(read[1].insertedText, QStringLiteral("older"));
    EXPECT_EQ(store.recentWithText(10).size(), 3);
}

TEST(HistoryRoundTrip, RowsWithAnUnreadableRequiredValueCannotBeLoaded)
{
    for (const char* column : {"createdAt", "audioDuration"}) {
        DictationStore store;
        store.insert(dictation(utc(2024, 1, 1)));
        // The file's constraints forbid NULL there; a damaged file may hold anything.
        store.db().write([&](Connection& c) {
            c.execute(QByteArray("UPDATE dictation SET \"") .append(column).append("\" = 'garbage'").constData());
        });
        EXPECT_THROW(store.all(), RowDecodingError) << column;
    }
}

TEST(HistoryRoundTrip, InsertUnderATakenIdFailsAndUpdateNeedsARow)
{
    DictationStore store;
    auto saved = store.insert(dictation(utc(2024, 1, 1), "one"));
    try {
        store.insert(saved);
        FAIL() << "a taken id was accepted";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
    }
    saved.insertedText = QStringLiteral("two");
    store.update(saved);
    EXPECT_EQ(store.record(*saved.id)->insertedText, QStringLiteral("two"));

    DictationRecord stray = saved;
    stray.id = 999;
    EXPECT_THROW(store.update(stray), RecordNotFound);
    stray.id.reset();
    EXPECT_THROW(store.update(stray), RecordNotFound);
}

TEST(HistorySearch, MatchesAnyTextWithLikeSemantics)
{
    DictationStore store;
    auto add = [&](const char* inserted, const char* raw, const char* cleaned, int day) {
        DictationRecord r = dictation(utc(2024, 1, day), inserted);
        if (raw)
            r.rawText = QString::fromUtf8(raw);
        if (cleaned)
            r.cleanedText = QString::fromUtf8(cleaned);
        return store.insert(r);
    };
    add(nullptr, nullptr, "xABy", 1);
    add("it is 50 percent", nullptr, nullptr, 2);
    add(nullptr, "abc", nullptr, 3);
    add("nothing here", nullptr, nullptr, 4);
    add("x'); DELETE FROM dictation;--", nullptr, nullptr, 5);

    auto texts = [](const QList<DictationRecord>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out.append(r.insertedText.value_or(r.rawText.value_or(r.cleanedText.value_or(QString()))));
        return out;
    };
    EXPECT_EQ(texts(store.recent(10, QStringLiteral("ab"))), (QStringList{QStringLiteral("abc"), QStringLiteral("xABy")}));
    EXPECT_EQ(texts(store.recent(10, QStringLiteral("50%"))), QStringList{QStringLiteral("it is 50 percent")});
    EXPECT_EQ(texts(store.recent(10, QStringLiteral("a_c"))), QStringList{QStringLiteral("abc")});
    EXPECT_EQ(texts(store.recent(10, QStringLiteral("  \tab\u00A0 "))), (QStringList{QStringLiteral("abc"), QStringLiteral("xABy")}));
    EXPECT_EQ(store.recent(10, QStringLiteral("'); DELETE")).size(), 1);
    EXPECT_EQ(store.recent(10, QStringLiteral("\nab")).size(), 0); // line breaks are not trimmed
    EXPECT_EQ(store.recent(10, QStringLiteral("   ")), store.recent(10));
    EXPECT_EQ(store.recent(10).size(), 5);
    EXPECT_EQ(store.recent(10).first().createdAt, utc(2024, 1, 5)); // newest first
    EXPECT_EQ(store.recent(2).size(), 2);
    EXPECT_TRUE(store.recent(0).isEmpty());

    CommandRecord command(utc(2024, 1, 1));
    command.selectedText = QStringLiteral("Some Selection");
    store.insert(command);
    store.insert(CommandRecord(utc(2024, 1, 2)));
    EXPECT_EQ(store.recentCommands(5, QStringLiteral("selection")).size(), 1);
    EXPECT_EQ(store.recentCommands(1).first().createdAt, utc(2024, 1, 2));
}

TEST(HistoryReads, LastInsertedTeachRowsAndLatencies)
{
    DictationStore store;
    EXPECT_FALSE(store.lastInserted());
    store.insert(dictation(utc(2024, 1, 1), "older"));
    store.insert(dictation(utc(2024, 1, 2), ""));
    store.insert(dictation(utc(2024, 1, 3)));
    EXPECT_EQ(store.lastInserted()->insertedText, QStringLiteral("older"));

    auto withApp = [&](const char* text, std::optional<QString> bundle, std::optional<QString> name) {
        DictationRecord r = dictation(utc(2024, 2, 1), text);
        r.appBundleID = std::move(bundle);
        r.appName = std::move(name);
        store.insert(r);
    };
    withApp("own app", QStringLiteral("com.kelm.tovik"), QStringLiteral("Tovik"));
    withApp("empty bundle", QString(), std::nullopt);
    withApp("empty name", std::nullopt, QString());
    withApp("elsewhere", QStringLiteral("firefox"), QStringLiteral("Firefox"));
    auto teachTexts = [&](std::optional<QString> bundle, std::optional<QString> name) {
        QStringList out;
        for (const auto& row : store.teachRows(bundle, name))
            out.append(row.text);
        out.sort();
        return out;
    };
    EXPECT_EQ(teachTexts(std::nullopt, std::nullopt),
              (QStringList{QStringLiteral("elsewhere"), QStringLiteral("older"), QStringLiteral("own app")}));
    EXPECT_EQ(teachTexts(QStringLiteral("com.kelm.tovik"), QStringLiteral("Tovik")),
              (QStringList{QStringLiteral("elsewhere"), QStringLiteral("empty bundle"), QStringLiteral("empty name"),
                           QStringLiteral("older")}));
    EXPECT_EQ(store.teachRows(std::nullopt, std::nullopt).first().date.timeSpec(), Qt::UTC);

    DictationStore timing;
    DictationRecord a = dictation(utc(2024, 3, 1));
    a.latMicReady = 0.1;
    a.latInserted = 0.9;
    DictationRecord silent = dictation(utc(2024, 3, 2));
    silent.speechDetected = false;
    silent.latMicReady = 5;
    DictationRecord before = dictation(utc(2024, 2, 28));
    before.latMicReady = 7;
    DictationRecord b = dictation(utc(2024, 3, 3));
    b.latMicReady = 0.2;
    for (const auto& r : {a, silent, before, b})
        timing.insert(r);
    const auto samples = timing.latencies(utc(2024, 3, 1));
    EXPECT_EQ(samples.keys(), (QStringList{QStringLiteral("latInserted"), QStringLiteral("latMicReady")}));
    QList<double> mic = samples.value(QStringLiteral("latMicReady"));
    std::sort(mic.begin(), mic.end());
    EXPECT_EQ(mic, (QList<double>{0.1, 0.2}));
}

TEST(HistoryRetention, DeletesOnlyWhatIsOlderAndReturnsAudioPaths)
{
    DictationStore store;
    DictationRecord old1 = dictation(utc(2024, 1, 1));
    old1.audioPath = QStringLiteral("/a/1.wav");
    const auto o1 = store.insert(old1);
    store.insert(dictation(utc(2024, 1, 2)));
    const auto atCut = store.insert(dictation(utc(2024, 1, 10)));
    DictationRecord newer = dictation(utc(2024, 1, 11));
    newer.audioPath = QStringLiteral("/a/3.wav");
    const auto n = store.insert(newer);
    store.addDictionaryCandidate(o1.id, QStringLiteral("x"), QStringLiteral("y"), utc(2024, 1, 12));
    store.addDictionaryCandidate(n.id, QStringLiteral("old candidate of a newer dictation"), QStringLiteral("y"), utc(2024, 1, 5));
    store.addDictionaryCandidate(std::nullopt, QStringLiteral("orphan"), QStringLiteral("y"), utc(2024, 1, 5));
    store.addDictionaryCandidate(std::nullopt, QStringLiteral("recent orphan"), QStringLiteral("y"), utc(2024, 1, 20));
    store.insert(CommandRecord(utc(2024, 1, 3)));
    store.insert(CommandRecord(utc(2024, 1, 10)));

    EXPECT_FALSE(store.hasDictations(utc(2024, 1, 1)));
    EXPECT_TRUE(store.deleteOlder(utc(2023, 12, 31)).isEmpty());
    EXPECT_EQ(store.all().size(), 4);

    EXPECT_TRUE(store.hasDictations(utc(2024, 1, 10)));
    EXPECT_EQ(store.deleteOlder(utc(2024, 1, 10)), QStringList{QStringLiteral("/a/1.wav")});
    const auto left = store.all();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].id, atCut.id); // created exactly at the cut-off: stays
    const auto candidates = store.dictionaryCandidates();
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates[0].heard, QStringLiteral("recent orphan"));
    EXPECT_EQ(store.allCommands().size(), 1);
    EXPECT_FALSE(store.hasDictations(utc(2024, 1, 10)));

    EXPECT_EQ(store.deleteAll(), QStringList{QStringLiteral("/a/3.wav")});
    EXPECT_TRUE(store.all().isEmpty());
    EXPECT_TRUE(store.allCommands().isEmpty());
    EXPECT_TRUE(store.dictionaryCandidates().isEmpty());
    EXPECT_GT(*store.insert(dictation(utc(2024, 2, 1))).id, *n.id);
}

TEST(HistoryCandidates, NeedAnExistingDictationWhenTheyNameOne)
{
    DictationStore store;
    const auto d = store.insert(dictation(utc(2024, 1, 1)));
    store.deleteDictation(*d.id);
    try {
        store.addDictionaryCandidate(d.id, QStringLiteral("a"), QStringLiteral("b"), utc(2024, 1, 2));
        FAIL() << "a candidate of a deleted dictation was saved";
    } catch (const SqliteError& error) {
        EXPECT_EQ(error.primaryCode(), SQLITE_CONSTRAINT);
    }
    store.addDictionaryCandidate(std::nullopt, QStringLiteral("a"), QStringLiteral("b"), utc(2024, 1, 2));
    const DictionaryCandidate expected{utc(2024, 1, 2), std::nullopt, QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(store.dictionaryCandidates(), QList<DictionaryCandidate>{expected});
}

namespace {
QString writeFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("RIFF");
    return path;
}
} // namespace

TEST(HistoryDeleteDictation, RemovesRowCandidatesAndOwnAudioOnly)
{
    DictationStore store;
    EXPECT_FALSE(store.deleteDictation(12345));

    QDir().mkpath(KeptAudio::audioFolder());
    DictationRecord r = dictation(utc(2024, 1, 1), "bye");
    r.audioPath = writeFile(KeptAudio::audioFolder() + QStringLiteral("/own.wav"));
    const auto saved = store.insert(r);
    store.addDictionaryCandidate(saved.id, QStringLiteral("a"), QStringLiteral("b"), utc(2024, 1, 1));
    EXPECT_EQ(store.deleteDictation(*saved.id), saved);
    EXPECT_FALSE(QFile::exists(*r.audioPath));
    EXPECT_TRUE(store.all().isEmpty());
    EXPECT_TRUE(store.dictionaryCandidates().isEmpty());

    // A path outside the audio folders (or a link from inside to outside) is left alone.
    QTemporaryDir elsewhere;
    const QString users = writeFile(elsewhere.filePath(QStringLiteral("thesis.docx")));
    const QString link = KeptAudio::audioFolder() + QStringLiteral("/link.wav");
    QFile::remove(link); // left by an earlier repetition, pointing at its own temporary file
    ASSERT_TRUE(QFile::link(users, link));
    const QString sneaky = KeptAudio::audioFolder() + QStringLiteral("/../thesis.wav");
    writeFile(sneaky);
    for (const QString& path : {users, link, sneaky}) {
        DictationRecord foreign = dictation(utc(2024, 1, 2));
        foreign.audioPath = path;
        const auto f = store.insert(foreign);
        EXPECT_EQ(store.deleteDictation(*f.id), f);
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
    }
    EXPECT_TRUE(QFile::exists(users));
}

TEST(HistoryDeleteDictation, ReportsTheDeletedRecordWhenItsAudioStays)
{
    DictationStore store;
    QDir().mkpath(KeptAudio::failedAudioFolder());
    DictationRecord r = dictation(utc(2024, 1, 1));
    r.audioPath = writeFile(KeptAudio::failedAudioFolder() + QStringLiteral("/stuck.wav"));
    const auto saved = store.insert(r);
    KeptAudio::setFileRemover([](const QString&) { return QStringLiteral("Permission denied"); });
    try {
        store.deleteDictation(*saved.id);
        ADD_FAILURE() << "the failed removal was not reported";
    } catch (const DictationStore::AudioNotRemoved& error) {
        EXPECT_EQ(error.record(), saved);
        EXPECT_TRUE(error.description().contains(QStringLiteral("Permission denied")));
    }
    KeptAudio::setFileRemover(nullptr);
    EXPECT_FALSE(store.record(*saved.id));
    EXPECT_TRUE(QFile::exists(*r.audioPath));
}
