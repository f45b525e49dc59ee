// The history store on files of 10,000 and 100,000 dictations: saving one dictation,
// reading the newest page, searching a word, the retention delete and counting the
// history. Every operation runs through our access layer (Store/...) and, as the
// reference, as the same SQL in the sqlite3 command-line shell on the same file
// (Shell/...). The goal is our layer within 1.5 times the shell's time.
//
// The search goes through the trigram index; the shell runs both the plain LIKE scan
// (shellSearchWord, the search before the index) and our indexed SQL
// (shellSearchWordIndexed), with LIKE as the test of each candidate where we run our own
// (the shell does not have it). The goal for the search is under 20 ms at 100,000 rows.
// Beside the rare word: a common word (a page of 50 of its many rows), common words in a
// rare order, and a two-letter search, which has no trigram and scans: whole, and to its
// first answer (one slice of rows), as the history page shows it while typing.
//
// The shell's time of one statement is the wall time of a shell run with the statement
// repeated, less that of the same run without it, divided by the repetitions; its output
// goes to /dev/null, as ours goes into records.
#include <array>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>

#include "core/concurrency/task.h"
#include "core/concurrency/task_context.h"
#include "core/store/dictation_store.h"
#include "core/store/history_search.h"
#include "core/store/record_codings.h"
#include "core/store/stored_date.h"
#include "generated_history.h"

using namespace tovik;

namespace {

const QStringList vocabulary = {
    QStringLiteral("the"),      QStringLiteral("meeting"), QStringLiteral("went"),     QStringLiteral("well"),
    QStringLiteral("and"),      QStringLiteral("we"),      QStringLiteral("agreed"),   QStringLiteral("to"),
    QStringLiteral("ship"),     QStringLiteral("next"),    QStringLiteral("week"),     QStringLiteral("after"),
    QStringLiteral("review"),   QStringLiteral("of"),      QStringLiteral("budget"),   QStringLiteral("with"),
    QStringLiteral("Anna"),     QStringLiteral("report"),  QStringLiteral("please"),   QStringLiteral("send"),
    QStringLiteral("tomorrow"), QStringLiteral("thanks"),  QStringLiteral("customer"), QStringLiteral("draft"),
};
// One dictation in 500 says it: a search that finds a page of rows at either size.
const QString rareWord = QStringLiteral("kaleidoscope");
const QDateTime newest = QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
constexpr int minutesApart = 10;
// The retention cut-off removes the oldest tenth of the history.
QDateTime cutOff(int size)
{
    return newest.addSecs(-qint64(size) * minutesApart * 60 * 9 / 10);
}

DictationRecord makeDictation(int index, QRandomGenerator& random)
{
    DictationRecord r(newest.addSecs(-qint64(index) * minutesApart * 60), 4.0 + random.bounded(200) / 10.0, true);
    r.mode = QStringLiteral("hold");
    r.appBundleID = QStringLiteral("org.gnome.TextEditor");
    r.appName = QStringLiteral("Text Editor");
    r.windowTitle = QStringLiteral("notes.txt");
    r.inputDevice = QStringLiteral("Built-in Audio Analog Stereo");
    r.sttProvider = QStringLiteral("deepgram");
    r.sttModel = QStringLiteral("nova-3");
    r.sttMode = QStringLiteral("streaming");
    QStringList words;
    QList<TranscriptWord> timed;
    const int count = 15 + int(random.bounded(20));
    for (int w = 0; w < count; ++w) {
        const QString word = index % 500 == 0 && w == 3 ? rareWord : vocabulary[int(random.bounded(vocabulary.size()))];
        words.append(word);
        timed.append({word, std::nullopt, w * 0.4, w * 0.4 + 0.3, 0.9, std::nullopt});
    }
    r.rawText = words.join(QLatin1Char(' '));
    r.setWords(timed);
    r.languages = QStringLiteral("en");
    r.cleanupPath = QStringLiteral("llm");
    r.cleanupProvider = QStringLiteral("openai");
    r.cleanupModel = QStringLiteral("gpt-4.1-mini");
    r.promptVersion = QStringLiteral("v12");
    r.cleanedText = r.rawText->at(0).toUpper() + r.rawText->mid(1) + QLatin1Char('.');
    r.insertedText = *r.cleanedText + QLatin1Char(' ');
    r.insertionMode = QStringLiteral("pasted");
    r.latMicReady = 0.05;
    r.latSTTConnect = 0.2;
    r.latSTTFinal = 0.3;
    r.latCleanup = 0.4;
    r.latInserted = 0.8;
    r.llmInputTokens = 900;
    r.llmCachedTokens = 768;
    r.llmOutputTokens = 40;
    VoiceStats voice;
    voice.speechSeconds = r.audioDuration * 0.8;
    voice.pauseCount = 3;
    voice.loudnessDB = -22.5;
    r.setVoice(voice);
    return r;
}

struct Fixture {
    QTemporaryDir dir;
    std::map<int, QString> files; // size -> pristine history file

    // A history file of `size` dictations (newest first by id), with a correction for
    // one dictation in a hundred and a command for one in ten.
    const QString& file(int size)
    {
        auto found = files.find(size);
        if (found != files.end())
            return found->second;
        const QString path = dir.filePath(QStringLiteral("history-%1.sqlite").arg(size));
        DictationStore store(path);
        QRandomGenerator random(size);
        store.db().write([&](Connection& c) {
            const auto& coding = dictationCoding();
            for (int i = size - 1; i >= 0; --i) {
                auto insert = c.cached(coding.insertSql());
                coding.bindInsert(insert, makeDictation(i, random));
                insert.run();
                if (i % 100 == 0) {
                    auto candidate = c.cached("INSERT INTO dictionaryCandidate (createdAt, dictationId, heard, correctedTo) "
                                              "VALUES (?, ?, 'teh', 'the')");
                    candidate.bindAll({storedDateText(newest.addSecs(-qint64(i) * minutesApart * 60 + 30)),
                                       c.lastInsertRowId()});
                    candidate.run();
                }
                if (i % 10 == 0) {
                    auto command = c.cached("INSERT INTO command (createdAt, instruction, resultText) VALUES (?, ?, ?)");
                    command.bindAll({storedDateText(newest.addSecs(-qint64(i) * minutesApart * 60 + 60)),
                                     QStringLiteral("make it shorter"), QStringLiteral("Shorter.")});
                    command.run();
                }
            }
        });
        return files.emplace(size, path).first->second;
    }

    QString copy(int size, const QString& name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        QFile::copy(file(size), path);
        return path;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// --- The shell ------------------------------------------------------------------------

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
}

// Our SQL with its bound values written in as literals, for the shell.
QByteArray withValues(QByteArray sql, const QStringList& values)
{
    for (const QString& value : values)
        sql.replace(sql.indexOf('?'), 1, value.toUtf8());
    return sql + ";\n";
}

const QByteArray shellSetup = ".output /dev/null\nPRAGMA foreign_keys = ON;\nSELECT count(*) FROM sqlite_master;\n";

double runShell(const QString& file, const QByteArray& script)
{
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    shell.waitForStarted();
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

// Seconds of one run of statement: the mean of three runs with it repeated, less the mean
// of three without it (means, as our side reports).
double shellSeconds(const QString& file, const QByteArray& statement, int repeat)
{
    double with = 0, without = 0;
    for (int i = 0; i < 3; ++i) {
        without += runShell(file, shellSetup);
        with += runShell(file, shellSetup + statement.repeated(repeat));
    }
    return std::max(0.0, with - without) / 3 / repeat;
}

const QByteArray likeTexts = R"(("insertedText" LIKE ? OR "rawText" LIKE ? OR "cleanedText" LIKE ?))";

QByteArray newestPageSql()
{
    return withValues(dictationCoding().selectSql() + R"( ORDER BY "createdAt" DESC LIMIT ?)", {QStringLiteral("50")});
}

QByteArray searchSql()
{
    const QString pattern = quoted(QLatin1Char('%') + rareWord + QLatin1Char('%'));
    return withValues(dictationCoding().selectSql() + " WHERE " + likeTexts + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                      {pattern, pattern, pattern, QStringLiteral("50000")});
}

QByteArray indexedSearchSql()
{
    const QString pattern = quoted(QLatin1Char('%') + rareWord + QLatin1Char('%'));
    return withValues(dictationCoding().selectSql()
                          + R"( WHERE "id" IN (SELECT -rowid FROM "dictation_trigrams" WHERE "dictation_trigrams" MATCH ?) AND )"
                          + likeTexts + R"( ORDER BY "createdAt" DESC LIMIT ?)",
                      {quoted(*HistorySearch::trigramQuery(rareWord)), pattern, pattern, pattern, QStringLiteral("50000")});
}

QByteArray insertSql()
{
    QRandomGenerator random(7);
    const DictationRecord r = makeDictation(0, random);
    const QStringList values{
        QStringLiteral("NULL"), quoted(storedDateText(r.createdAt)), quoted(*r.mode), quoted(*r.appBundleID),
        quoted(*r.appName), quoted(*r.windowTitle), quoted(*r.inputDevice), QString::number(r.audioDuration, 'g', 17),
        QStringLiteral("1"), quoted(*r.sttProvider), quoted(*r.sttModel), quoted(*r.sttMode), quoted(*r.rawText),
        quoted(*r.rawWordsJSON), quoted(*r.languages), quoted(*r.cleanupPath), quoted(*r.cleanupProvider),
        quoted(*r.cleanupModel), quoted(*r.promptVersion), quoted(*r.cleanedText), quoted(*r.insertedText),
        quoted(*r.insertionMode), QStringLiteral("0.05"), QStringLiteral("0.2"), QStringLiteral("0.3"),
        QStringLiteral("0.4"), QStringLiteral("0.8"), QStringLiteral("900"), QStringLiteral("768"), QStringLiteral("40"),
        QStringLiteral("NULL"), QStringLiteral("NULL"), quoted(*r.voiceJSON)};
    return withValues(dictationCoding().insertSql(), values);
}

QByteArray deleteOlderSql(int size)
{
    const QString date = quoted(storedDateText(cutOff(size)));
    return "BEGIN IMMEDIATE;\n" + withValues(R"(SELECT "audioPath" FROM "dictation" WHERE "createdAt" < ?)", {date})
        + withValues(R"(DELETE FROM "dictation" WHERE "createdAt" < ?)", {date})
        + withValues(R"(DELETE FROM "dictionaryCandidate" WHERE "createdAt" < ?)", {date})
        + withValues(R"(DELETE FROM "command" WHERE "createdAt" < ?)", {date}) + "COMMIT;\n";
}

const QByteArray countSql = "SELECT COUNT(*) FROM \"dictation\";\n";

// --- Our layer ------------------------------------------------------------------------

void storeInsertOne(benchmark::State& state)
{
    const int size = int(state.range(0));
    DictationStore store(fixture().copy(size, QStringLiteral("insert-ours.sqlite")));
    QRandomGenerator random(7);
    const DictationRecord record = makeDictation(0, random);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.insert(record));
}

void storeNewestPage(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recent(50));
}

void storeSearchWord(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state) {
        const auto found = store.recent(50000, rareWord);
        benchmark::DoNotOptimize(found);
        state.counters["rows"] = double(found.size());
    }
}

// A page of the newest 50 rows holding a word most dictations say.
void storeSearchCommonWord(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.recent(50, QStringLiteral("budget")));
}

// Common words in a rare order: many candidates, few rows.
void storeSearchPhrase(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state) {
        const auto found = store.recent(50, QStringLiteral("agreed to ship next week after"));
        benchmark::DoNotOptimize(found);
        state.counters["rows"] = double(found.size());
    }
}

// Phrases of common words that do find rows, the newest page of them: the search a user
// types, where the index narrows the rows down to many candidates and LIKE keeps some.
const std::array<const char*, 4> foundPhrases{"send the", "review today", "the meeting tomorrow", "please send"};

void storeSearchFoundPhrase(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    const QString phrase = QString::fromLatin1(foundPhrases[size_t(state.range(1))]);
    for (auto _ : state) {
        const auto found = store.recent(50, phrase);
        benchmark::DoNotOptimize(found);
        state.counters["rows"] = double(found.size());
    }
    state.SetLabel(phrase.toStdString());
}

// Each key of the phrases the History field is typed with in the benchmark seen from outside,
// over the generated history (common words, as people say them), read as the page reads
// its first page: the listed columns of 50 dictations and 50 commands.
const std::array<const char*, 3> typedPhrases{"send the", "please send", "the meeting tomorrow"};

void storeSearchTyped(benchmark::State& state, const QString& text)
{
    DictationStore store(bench::generatedHistoryFile(100000));
    for (auto _ : state) {
        const auto found = store.recentListed(50, text);
        benchmark::DoNotOptimize(store.recentCommandsListed(50, text));
        state.counters["rows"] = double(found.size());
    }
}

[[maybe_unused]] const bool typedRegistered = [] {
    for (const char* phrase : typedPhrases)
        for (qsizetype k = 1; k <= qsizetype(std::strlen(phrase)); ++k) {
            const QString text = QString::fromLatin1(phrase).left(k);
            benchmark::RegisterBenchmark(("storeSearchTyped/" + text.toStdString()).c_str(), storeSearchTyped, text)
                ->Unit(benchmark::kMicrosecond);
        }
    return true;
}();

// Two letters make no trigram: every row is read.
void storeSearchTwoLetters(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state) {
        const auto found = store.recent(50000, QStringLiteral("zq"));
        benchmark::DoNotOptimize(found);
        state.counters["rows"] = double(found.size());
    }
}

// One letter, as the first key of a search types it, read as the history page reads its
// first page (the listed columns, 50 rows): "z" is in no row, so every row is read; "e" is
// in most, so the newest rows fill the page.
void storeSearchOneLetter(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    const QString letter = state.range(1) ? QStringLiteral("e") : QStringLiteral("z");
    for (auto _ : state) {
        const auto found = store.recentListed(50, letter);
        benchmark::DoNotOptimize(found);
        state.counters["rows"] = double(found.size());
    }
    state.SetLabel(letter.toStdString());
}

// The same search as the history page runs it: in a task, answered after its first slice
// of rows and then cancelled, as the next keystroke does.
void storeSearchTwoLettersFirstAnswer(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state) {
        const auto search = Task<void>::run([&] {
            store.recent(50000, QStringLiteral("zq"), [](const QList<DictationRecord>&) { this_task::token().cancel(); });
        });
        try {
            search.await();
        } catch (const Cancelled&) {
        }
    }
}

void storeDeleteOlder(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<DictationStore>(fixture().copy(size, QStringLiteral("delete-ours.sqlite")));
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->deleteOlder(cutOff(size)));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

void storeCount(benchmark::State& state)
{
    DictationStore store(fixture().file(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.db().read([](Connection& c) {
            auto statement = c.cached("SELECT COUNT(*) FROM \"dictation\"");
            statement.step();
            return statement.int64(0);
        }));
    }
}

// --- The shell on the same files ----------------------------------------------------------

void shellInsertOne(benchmark::State& state)
{
    const QString file = fixture().copy(int(state.range(0)), QStringLiteral("insert-shell.sqlite"));
    for (auto _ : state)
        state.SetIterationTime(shellSeconds(file, insertSql(), 50));
}

void shellNewestPage(benchmark::State& state)
{
    const QString file = fixture().file(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(shellSeconds(file, newestPageSql(), 200));
}

void shellSearchWord(benchmark::State& state)
{
    const QString file = fixture().file(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(shellSeconds(file, searchSql(), state.range(0) > 10000 ? 5 : 30));
}

void shellSearchWordIndexed(benchmark::State& state)
{
    const QString file = fixture().file(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(shellSeconds(file, indexedSearchSql(), 30));
}

void shellDeleteOlder(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state) {
        double with = 0, without = 0;
        for (int i = 0; i < 3; ++i) {
            without += runShell(fixture().copy(size, QStringLiteral("delete-shell.sqlite")), shellSetup);
            with += runShell(fixture().copy(size, QStringLiteral("delete-shell.sqlite")), shellSetup + deleteOlderSql(size));
        }
        state.SetIterationTime(std::max(0.0, with - without) / 3);
    }
}

void shellCount(benchmark::State& state)
{
    const QString file = fixture().file(int(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(shellSeconds(file, countSql, 200));
}

} // namespace

#define SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
#define SHELL SIZES->UseManualTime()->Iterations(3)

BENCHMARK(storeInsertOne) SIZES;
BENCHMARK(shellInsertOne) SHELL;
BENCHMARK(storeNewestPage) SIZES;
BENCHMARK(shellNewestPage) SHELL;
BENCHMARK(storeSearchWord) SIZES;
BENCHMARK(shellSearchWord) SHELL;
BENCHMARK(shellSearchWordIndexed) SHELL;
BENCHMARK(storeSearchCommonWord) SIZES;
BENCHMARK(storeSearchPhrase) SIZES;
BENCHMARK(storeSearchFoundPhrase)->ArgsProduct({{10000, 100000}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);
BENCHMARK(storeSearchOneLetter)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(storeSearchTwoLetters) SIZES;
BENCHMARK(storeSearchTwoLettersFirstAnswer) SIZES;
BENCHMARK(storeDeleteOlder) SIZES->Iterations(10);
BENCHMARK(shellDeleteOlder) SHELL;
BENCHMARK(storeCount) SIZES;
BENCHMARK(shellCount) SHELL;

BENCHMARK_MAIN();
