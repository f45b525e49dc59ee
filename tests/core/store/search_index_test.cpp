#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

#include <array>

#include "core/concurrency/task.h"
#include "core/concurrency/task_context.h"
#include "core/store/history_schema.h"
#include "core/store/record_codings.h"
#include "core/store/history_search.h"
#include "core/store/migrator.h"
#include "core/text/unicode_text.h"
#include "store_fixture.h"

using namespace tovik;
using namespace tovik::test;

namespace {

TEST(HistorySearchIndex, QueriesTheTrigramsOfEveryLongEnoughRun)
{
    const struct {
        const char* search;
        std::optional<const char*> query;
    } cases[] = {
        {"ab", std::nullopt},
        {"abc", R"("abc")"},
        {"abcd", R"("abc" AND "bcd")"},
        {"aaaa", R"("aaa")"},
        {"50%", std::nullopt},         // the runs between wildcards are too short
        {"a_b%c", std::nullopt},
        {"ab_cde%fg", R"("cde")"},
        {"x%abc%yzw", R"("abc" AND "yzw")"},
        {R"(a"bc)", R"("a""b" AND """bc")"}, // quotes doubled: never an operator
        {"OR NOT", R"("R N" AND "OR " AND " NO" AND "NOT")"},
        {"😀éa", R"("😀éa")"}, // characters, not UTF-16 units
        {"😀é", std::nullopt},
        // Eight at most, spread from the first to the last.
        {"abcdefghijkl", R"("abc" AND "bcd" AND "cde" AND "def" AND "fgh" AND "ghi" AND "hij" AND "jkl")"},
        // Those spanning two words alone where two or more do; else the others spread after.
        {"agreed to ship next week after", R"("d t" AND "o s" AND "p n" AND "t w" AND "k a")"},
        {"send the", R"("d t" AND "sen" AND "end" AND "nd " AND " th" AND "the")"},
    };
    for (const auto& c : cases) {
        const auto query = HistorySearch::trigramQuery(QString::fromUtf8(c.search));
        if (c.query)
            EXPECT_EQ(query, QString::fromUtf8(*c.query)) << c.search;
        else
            EXPECT_FALSE(query) << c.search;
    }
    // The wider query of a phrase whose pairs of words were the query alone: four of those
    // at most, then the words' own trigrams, spread; none for the others.
    const struct {
        const char* search;
        std::optional<const char*> query;
    } wider[] = {
        {"the meeting tom", R"("e m" AND "g t" AND "the" AND " me" AND "eet" AND "tin" AND "ng " AND "tom")"},
        {"agreed to ship next week after", R"("d t" AND "o s" AND "p n" AND "k a" AND "agr" AND " sh" AND "xt " AND "ter")"},
        {"send the", std::nullopt},
        {"meeting", std::nullopt},
    };
    for (const auto& c : wider) {
        const auto query = HistorySearch::widerTrigramQuery(QString::fromUtf8(c.search));
        if (c.query)
            EXPECT_EQ(query, QString::fromUtf8(*c.query)) << c.search;
        else
            EXPECT_FALSE(query) << c.search;
    }
}

// Characters where the index and LIKE could part: both cases of ASCII letters, letters
// whose case LIKE does not fold (é/É, ß/ẞ, the Kelvin sign, dotted and dotless i), LIKE's
// wildcards and the quote characters of SQL and FTS5.
const QList<QString> alphabet = {
    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("k"),
    QStringLiteral("K"), QStringLiteral("\u212A"), QStringLiteral("é"), QStringLiteral("É"), QStringLiteral("ß"),
    QStringLiteral("ẞ"), QStringLiteral("İ"), QStringLiteral("ı"), QStringLiteral("i"), QStringLiteral(" "),
    QStringLiteral("%"), QStringLiteral("_"), QStringLiteral("\""), QStringLiteral("'"), QStringLiteral("\\"),
    QStringLiteral("😀"),
};

// The ids the plain LIKE scan finds, newest first.
QList<qint64> scanIds(DictationStore& store, const char* table, const char* texts, const QString& search)
{
    const QString trimmed = unicode::trimmedHorizontal(search);
    return store.db().read([&](Connection& c) {
        QByteArray sql = QByteArray("SELECT id FROM ") + table;
        if (!trimmed.isEmpty())
            sql += QByteArray(" WHERE ") + texts;
        auto statement = c.prepare(sql + " ORDER BY createdAt DESC");
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        if (!trimmed.isEmpty())
            statement.bindAll({pattern, pattern, pattern});
        QList<qint64> ids;
        while (statement.step())
            ids.append(statement.int64(0));
        return ids;
    });
}

struct RandomHistory {
    QRandomGenerator random{20250601};
    DictationStore store;
    int day = 0;
    // Creation times in no order of the ids (an import, a clock set back), each its own.
    bool timesAtRandom = false;
    QSet<int> minutesTaken;

    QDateTime nextTime()
    {
        if (!timesAtRandom)
            return utc(2024, 1, 1).addSecs(++day * 60);
        int minute = 0;
        do
            minute = int(random.bounded(1000000));
        while (minutesTaken.contains(minute));
        minutesTaken.insert(minute);
        return utc(2024, 1, 1).addSecs(qint64(minute) * 60);
    }

    QString text(int shortest, int longest)
    {
        QString out;
        const int length = shortest + int(random.bounded(longest - shortest + 1));
        for (int i = 0; i < length; ++i)
            out += alphabet[int(random.bounded(alphabet.size()))];
        return out;
    }
    std::optional<QString> maybeText() { return random.bounded(5) == 0 ? std::nullopt : std::optional(text(0, 14)); }

    DictationRecord dictation()
    {
        DictationRecord r(nextTime(), 1.0, true);
        r.insertedText = maybeText();
        r.rawText = maybeText();
        r.cleanedText = maybeText();
        return r;
    }
    CommandRecord command()
    {
        CommandRecord r(nextTime());
        r.instruction = maybeText();
        r.selectedText = maybeText();
        r.resultText = maybeText();
        return r;
    }

    // A search: a piece of a stored text with its ASCII case flipped at random, or random
    // characters.
    QString search(const QList<DictationRecord>& rows)
    {
        if (random.bounded(2) == 0 || rows.isEmpty())
            return text(1, 6);
        const auto& row = rows[int(random.bounded(rows.size()))];
        const QString source = row.rawText.value_or(QStringLiteral("abc"));
        const int from = int(random.bounded(std::max<qsizetype>(1, source.size())));
        QString piece = source.mid(from, 1 + int(random.bounded(6)));
        for (QChar& ch : piece)
            if (ch.unicode() < 128 && random.bounded(2) == 0)
                ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
        return piece;
    }

    QList<qint64> scan(const char* table, const char* texts, const QString& search)
    {
        return scanIds(store, table, texts, search);
    }

    template <class Record>
    static QList<qint64> ids(const QList<Record>& records)
    {
        QList<qint64> out;
        for (const auto& r : records)
            out.append(*r.id);
        return out;
    }

    void expectSameAsScan(int searches)
    {
        const auto rows = store.all();
        for (int i = 0; i < searches; ++i) {
            const QString q = search(rows);
            ASSERT_EQ(ids(store.recent(1000000, q)),
                      scan("dictation", "(insertedText LIKE ? OR rawText LIKE ? OR cleanedText LIKE ?)", q))
                << q.toStdString();
            ASSERT_EQ(ids(store.recentCommands(1000000, q)),
                      scan("command", "(instruction LIKE ? OR selectedText LIKE ? OR resultText LIKE ?)", q))
                << q.toStdString();
            // The list's reads find the same rows in the same order.
            ASSERT_EQ(ids(store.recentListed(1000000, q)), ids(store.recent(1000000, q))) << q.toStdString();
            ASSERT_EQ(ids(store.recentCommandsListed(1000000, q)), ids(store.recentCommands(1000000, q)))
                << q.toStdString();
            // A page of the newest is the scan's first rows.
            for (const int page : {1, 4}) {
                ASSERT_EQ(ids(store.recentListed(page, q)),
                          scan("dictation", "(insertedText LIKE ? OR rawText LIKE ? OR cleanedText LIKE ?)", q).mid(0, page))
                    << q.toStdString() << " page " << page;
                ASSERT_EQ(ids(store.recentCommandsListed(page, q)),
                          scan("command", "(instruction LIKE ? OR selectedText LIKE ? OR resultText LIKE ?)", q).mid(0, page))
                    << q.toStdString() << " page " << page;
            }
        }
        // The index holds exactly the rows' texts.
        store.db().write([](Connection& c) {
            c.execute(R"(INSERT INTO "dictation_trigrams" ("dictation_trigrams") VALUES ('integrity-check'))");
            c.execute(R"(INSERT INTO "command_trigrams" ("command_trigrams") VALUES ('integrity-check'))");
        });
    }
};

// The test a search without wildcards runs on each text answers as LIKE does: random texts
// of the characters where the two could part (long enough that the test skips along them),
// each searched for pieces of itself with their case flipped and for random needles; and a
// NUL, where LIKE stops reading, and NULL.
TEST(HistorySearchIndex, TheTestOfATextAnswersAsLike)
{
    RandomHistory h;
    auto c = Connection::open({});
    const auto expectLike = [&c](const SqlValue& text, const SqlValue& needle) {
        auto statement = c->cached("SELECT folded_contains(?1, ?2), ?1 LIKE '%' || ?2 || '%'");
        statement.bindAll({text, needle});
        ASSERT_TRUE(statement.step());
        const auto shown = [](const SqlValue& v) {
            return std::holds_alternative<QString>(v) ? std::get<QString>(v).toStdString() : std::string("NULL");
        };
        if (statement.isNull(1))
            EXPECT_TRUE(statement.isNull(0)) << shown(text) << " / " << shown(needle);
        else
            EXPECT_EQ(statement.int64(0), statement.int64(1)) << shown(text) << " / " << shown(needle);
    };
    const auto withoutWildcards = [&h](int shortest, int longest) {
        QString text = h.text(shortest, longest);
        text.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
        return text;
    };
    for (int i = 0; i < 3000; ++i) {
        const QString text = withoutWildcards(0, 60);
        QString needle = withoutWildcards(1, 4);
        if (i % 2 && !text.isEmpty()) {
            const int from = int(h.random.bounded(text.size()));
            needle = text.mid(from, 1 + int(h.random.bounded(12)));
            for (QChar& ch : needle)
                if (ch.unicode() < 128 && h.random.bounded(2) == 0)
                    ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
        }
        expectLike(text, needle);
    }
    const QString nul(QChar(0));
    for (const auto& [text, needle] : std::initializer_list<std::pair<SqlValue, SqlValue>>{
             {QStringLiteral("send it") + nul + QStringLiteral("then"), QStringLiteral("then")},
             {QStringLiteral("send it") + nul + QStringLiteral("then"), QStringLiteral("IT")},
             {QStringLiteral("send it"), QStringLiteral("it") + nul + QStringLiteral("x")},
             {QStringLiteral("aaab"), QStringLiteral("AAB")},
             {QStringLiteral("ab"), QStringLiteral("abc")},
             {std::monostate{}, QStringLiteral("a")},
             {QStringLiteral("a"), std::monostate{}},
         })
        expectLike(text, needle);
}

TEST(HistorySearchIndex, FindsExactlyWhatTheScanFindsThroughEveryWrite)
{
    RandomHistory h;
    for (int i = 0; i < 400; ++i) {
        h.store.insert(h.dictation());
        if (i % 3 == 0)
            h.store.insert(h.command());
    }
    h.expectSameAsScan(400);

    // Rewritten texts, deleted rows and retention keep the index in step.
    auto rows = h.store.all();
    for (int i = 0; i < 60; ++i) {
        DictationRecord row = rows[int(h.random.bounded(rows.size()))];
        row.insertedText = h.maybeText();
        row.cleanedText = h.maybeText();
        row.windowTitle = h.maybeText(); // not searched: no change to the index
        h.store.update(row);
    }
    for (int i = 0; i < 40; ++i)
        h.store.deleteDictation(*rows[int(h.random.bounded(rows.size()))].id);
    h.store.deleteOlder(utc(2024, 1, 1).addSecs(100 * 60));
    h.expectSameAsScan(300);

    h.store.deleteAll();
    EXPECT_TRUE(h.store.recent(10, QStringLiteral("abc")).isEmpty());
    h.expectSameAsScan(5);
}

TEST(HistorySearchIndex, RowsWrittenOutOfTheOrderOfTheirTimesAreFoundInTheirPlace)
{
    RandomHistory h;
    h.timesAtRandom = true;
    for (int i = 0; i < 400; ++i) {
        h.store.insert(h.dictation());
        if (i % 3 == 0)
            h.store.insert(h.command());
    }
    h.expectSameAsScan(300);

    // The newest by time written first, among many newer by id that hold the words too.
    RandomHistory one;
    const auto add = [&one](const QDateTime& at, const char* text) {
        DictationRecord r(at, 1.0, true);
        r.rawText = QString::fromUtf8(text);
        return *one.store.insert(r).id;
    };
    const qint64 newest = add(utc(2025, 1, 1), "please send it");
    const qint64 older = add(utc(2023, 1, 1), "please send them");
    QList<qint64> between;
    for (int i = 0; i < 60; ++i)
        between.prepend(add(utc(2024, 1, 1).addSecs(i * 60), i % 2 ? "please send the note" : "send please"));
    const auto found = RandomHistory::ids(one.store.recent(3, QStringLiteral("please send")));
    EXPECT_EQ(found, (QList<qint64>{newest, between[0], between[2]}));
    const auto all = RandomHistory::ids(one.store.recent(100, QStringLiteral("please send")));
    ASSERT_EQ(all.size(), 32);
    EXPECT_EQ(all.first(), newest);
    EXPECT_EQ(all.last(), older);
}

TEST(HistorySearchIndex, AListedRowHoldsWhatTheListShowsAndTheRestIsReadById)
{
    RandomHistory h;
    DictationRecord spoken(utc(2024, 3, 1), 2.0, true);
    spoken.appName = QStringLiteral("Mail");
    spoken.windowTitle = QStringLiteral("Inbox");
    spoken.rawText = QStringLiteral("um the plan");
    spoken.cleanedText = QStringLiteral("The plan.");
    spoken.insertedText = QStringLiteral("The plan. ");
    spoken.audioPath = QStringLiteral("/tmp/a.wav");
    spoken.setWords({{QStringLiteral("plan"), std::nullopt, 0.1, 0.4, 0.9, std::nullopt}});
    spoken = h.store.insert(spoken);
    // An inserted text that may be blank: the list then shows the cleaned or raw text.
    DictationRecord blank(utc(2024, 3, 2), 1.0, true);
    blank.insertedText = QStringLiteral(" \u00A0");
    blank.cleanedText = QStringLiteral("Cleaned.");
    blank.rawText = QStringLiteral("cleaned");
    blank = h.store.insert(blank);
    CommandRecord command(utc(2024, 3, 3));
    command.instruction = QStringLiteral("shorten the plan");
    command.selectedText = QStringLiteral("A long plan.");
    command.resultText = QStringLiteral("Plan.");
    command = h.store.insert(command);

    const QList<DictationRecord> listed = h.store.recentListed(10, QStringLiteral("plan"));
    ASSERT_EQ(listed.size(), 1);
    DictationRecord expected;
    expected.id = spoken.id;
    expected.createdAt = spoken.createdAt;
    expected.appName = spoken.appName;
    expected.windowTitle = spoken.windowTitle;
    expected.insertedText = spoken.insertedText;
    EXPECT_EQ(listed.first(), expected);
    const QList<DictationRecord> all = h.store.recentListed(10);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.first().cleanedText, blank.cleanedText);
    EXPECT_EQ(all.first().rawText, blank.rawText);
    const QList<CommandRecord> commands = h.store.recentCommandsListed(10, QStringLiteral("long plan"));
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.first().instruction, command.instruction);
    EXPECT_FALSE(commands.first().selectedText);

    EXPECT_EQ(h.store.record(*spoken.id), spoken);
    EXPECT_EQ(h.store.command(*command.id), command);
    EXPECT_FALSE(h.store.command(*command.id + 100));
}

TEST(HistorySearchIndex, ManyCandidatesAreReadNewestFirst)
{
    // 4,100 rows hold both trigrams of "abcd" but not the word; two old and three new
    // rows hold it. A page of three fills among the newest rows; a page of five, or one
    // larger than those rows, walks the whole history.
    RandomHistory h;
    const auto add = [&](const char* text) {
        DictationRecord r(utc(2024, 1, 1).addSecs(++h.day * 60), 1.0, true);
        r.rawText = QString::fromUtf8(text);
        return *h.store.insert(r).id;
    };
    QList<qint64> found;
    found.prepend(add("old ABCD"));
    found.prepend(add("older abcd, newer"));
    for (int i = 0; i < 4100; ++i)
        add("abc bcd");
    for (int i = 0; i < 3; ++i)
        found.prepend(add("xabcdx"));
    EXPECT_EQ(RandomHistory::ids(h.store.recent(3, QStringLiteral("abcd"))), found.mid(0, 3));
    EXPECT_EQ(RandomHistory::ids(h.store.recent(5, QStringLiteral("abcd"))), found);
    EXPECT_EQ(RandomHistory::ids(h.store.recent(50000, QStringLiteral("abcd"))), found);
    EXPECT_EQ(RandomHistory::ids(h.store.recent(50000, QStringLiteral("abc"))).size(), 4105);
    EXPECT_EQ(RandomHistory::ids(h.store.recent(4, QStringLiteral("bc b"))).size(), 4);
    // The same rows hold both pairs of words of "one two three" ("e t", "o t") but none of its
    // words: the words' trigrams narrow the candidates down; the answer is the scan's.
    QList<qint64> phrase;
    phrase.prepend(add("ONE two three"));
    for (int i = 0; i < 4100; ++i)
        add("xe tx xo tx");
    phrase.prepend(add("one two three four"));
    add("one two thre");
    EXPECT_EQ(RandomHistory::ids(h.store.recent(50000, QStringLiteral("one two three"))), phrase);
    EXPECT_EQ(RandomHistory::ids(h.store.recent(1, QStringLiteral("one two three"))), phrase.mid(0, 1));
}

TEST(HistorySearchIndex, ShortSearchesReadSlicesThatMissAndRepeatNoRow)
{
    // 9,000 rows, ten to a creation time, so that slices end inside runs of equal times;
    // every one holds "z" and every third "zq". A letter in so many rows is read newest
    // first, a slice at a time, as a search with no index of its own is.
    RandomHistory h;
    h.store.db().write([&](Connection& c) {
        for (int i = 0; i < 9000; ++i) {
            DictationRecord r(utc(2024, 1, 1).addSecs(i / 10 * 60), 1.0, true);
            r.rawText = i % 3 == 0 ? QStringLiteral("a zq b") : QStringLiteral("a z b");
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
        }
    });
    const char* texts = "(insertedText LIKE ? OR rawText LIKE ? OR cleanedText LIKE ?)";
    QList<int> answers;
    const auto soFar = [&](const QList<DictationRecord>& rows) { answers.append(int(rows.size())); };
    EXPECT_EQ(RandomHistory::ids(h.store.recent(1000000, QStringLiteral("z"), soFar)), h.scan("dictation", texts, QStringLiteral("z")));
    // An answer after each slice but the last, growing.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_GT(answers[0], 0);
    EXPECT_GT(answers[1], answers[0]);
    EXPECT_EQ(RandomHistory::ids(h.store.recent(1000000, QStringLiteral(" b"))), h.scan("dictation", texts, QStringLiteral(" b")));
    EXPECT_EQ(RandomHistory::ids(h.store.recent(2500, QStringLiteral("z"))), h.scan("dictation", texts, QStringLiteral("z")).mid(0, 2500));
}

TEST(HistorySearchIndex, ALetterOrAPairIsFoundWhereverItStandsInATextAsTheScanFindsIt)
{
    // The pair or the letter alone, at a text's start, inside, among its last two characters,
    // at its end, in each column and case; near misses; the same rows again beyond the page
    // of candidates the indexes are read for.
    RandomHistory h;
    // Older rows without a text, more than a slice: a key the newest rows do not fill a page
    // with is looked up through the indexes.
    h.store.db().write([&](Connection& c) {
        for (int i = 0; i < 4100; ++i) {
            DictationRecord r(utc(2023, 1, 1).addSecs(i * 60), 1.0, true);
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
            CommandRecord command(utc(2023, 1, 1).addSecs(i * 60 + 30));
            auto insertCommand = c.cached(commandCoding().insertSql());
            commandCoding().bindInsert(insertCommand, command);
            insertCommand.run();
        }
    });
    const QList<std::array<const char*, 3>> texts = {
        {"zq", nullptr, nullptr},    {nullptr, "abZQ", nullptr}, {nullptr, nullptr, "zQy in the middle"},
        {"z q", "qz", "z"},          {"", "x", "ZQ."},           {"Ézq", "zqÉ", "kKq"},
        {"50%", "a_b", R"("zq")"},    {"the end", "end", "en"},
    };
    for (const auto& row : texts) {
        DictationRecord r(utc(2024, 1, 1).addSecs(++h.day * 60), 1.0, true);
        const auto value = [](const char* t) { return t ? std::optional(QString::fromUtf8(t)) : std::nullopt; };
        r.insertedText = value(row[0]);
        r.rawText = value(row[1]);
        r.cleanedText = value(row[2]);
        h.store.insert(r);
        CommandRecord command(utc(2024, 1, 1).addSecs(++h.day * 60));
        command.instruction = value(row[2]);
        command.selectedText = value(row[0]);
        command.resultText = value(row[1]);
        h.store.insert(command);
    }
    const char* searches[] = {"zq", "ZQ", "Qz", "z ", " q", "q.", "Q\"", "en", "EN", "nd", "xy", "kq", "Éz", "zÉ",
                              "0%", "%", "a_", "_b", "e%", "zq ", "z", "Z", "q", "Q", "y", "x", "X", ".", "\"", "k", "d",
                              "n", "e", "É", "_", "w"};
    for (const char* search : searches) {
        const QString q = QString::fromUtf8(search);
        EXPECT_EQ(RandomHistory::ids(h.store.recent(100, q)),
                  h.scan("dictation", "(insertedText LIKE ? OR rawText LIKE ? OR cleanedText LIKE ?)", q))
            << search;
        EXPECT_EQ(RandomHistory::ids(h.store.recentCommandsListed(100, q)),
                  h.scan("command", "(instruction LIKE ? OR selectedText LIKE ? OR resultText LIKE ?)", q))
            << search;
        EXPECT_EQ(RandomHistory::ids(h.store.recent(1, q)), RandomHistory::ids(h.store.recent(100, q)).mid(0, 1)) << search;
    }
}

TEST(HistorySearchIndex, AShortSearchStopsBetweenSlicesWhenCancelled)
{
    RandomHistory h;
    h.store.db().write([&](Connection& c) {
        for (int i = 0; i < 9000; ++i) {
            DictationRecord r(utc(2024, 1, 1).addSecs(i * 60), 1.0, true);
            r.rawText = QStringLiteral("zq");
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
        }
    });
    int answers = 0;
    const auto search = Task<int>::run([&] {
        // A newer search cancels this one while its first slice is being answered.
        const auto rows = h.store.recent(50000, QStringLiteral("zq"), [&](const QList<DictationRecord>&) {
            ++answers;
            this_task::token().cancel();
        });
        return int(rows.size());
    });
    EXPECT_THROW(search.await(), Cancelled);
    EXPECT_EQ(answers, 1);
    // The store is free for the next search at once.
    EXPECT_EQ(h.store.recent(10, QStringLiteral("zq")).size(), 10);
}

TEST(HistorySearchIndex, ALongReadStopsInsideItsStatementWhenCancelled)
{
    // Every row holds the word: a search for it, or the list without a search, is one long
    // statement. Cancelled while it reads, it stops there rather than reading on.
    RandomHistory h;
    h.store.db().write([&](Connection& c) {
        for (int i = 0; i < 9000; ++i) {
            DictationRecord r(utc(2024, 1, 1).addSecs(i * 60), 1.0, true);
            r.rawText = QStringLiteral("the meeting went well");
            auto insert = c.cached(dictationCoding().insertSql());
            dictationCoding().bindInsert(insert, r);
            insert.run();
        }
    });
    const std::vector<std::optional<QString>> searches = {QStringLiteral("meeting"), QStringLiteral("eeting went"), std::nullopt};
    for (const std::optional<QString>& search : searches) {
        SCOPED_TRACE(search.value_or(QStringLiteral("(none)")).toStdString());
        const auto read = Task<int>::run([&] {
            this_task::token().cancel(); // a newer search has started
            return int(h.store.recentListed(50000, search).size());
        });
        EXPECT_THROW(read.await(), Cancelled);
        // Outside a cancelled task the same read is whole, and the store free for it.
        EXPECT_EQ(h.store.recentListed(50000, search).size(), 9000);
    }
}

TEST(HistorySearchIndex, TheMigrationIndexesTheRowsAlreadyThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    {
        auto c = Connection::open(path);
        migrate(*c, std::vector<Migration>(historyMigrations().begin(), historyMigrations().begin() + 3));
        c->execute(R"(INSERT INTO dictation (createdAt, audioDuration, speechDetected, rawText)
                      VALUES ('2024-01-02 03:04:05.006', 2.5, 1, 'Quarterly Numbers'))");
        c->execute(R"(INSERT INTO command (createdAt, instruction) VALUES ('2024-01-02 03:04:06.000', 'Make it Shorter'))");
    }
    DictationStore store(path);
    EXPECT_EQ(store.recent(10, QStringLiteral("numbers")).size(), 1);
    EXPECT_EQ(store.recentCommands(10, QStringLiteral("SHORT")).size(), 1);
    auto c = Connection::open(path);
    EXPECT_EQ(appliedMigrations(*c).last(), QStringLiteral("v7-search-newest-first"));
    EXPECT_EQ(columnTexts(*c, R"(SELECT rowid FROM dictation_trigrams WHERE dictation_trigrams MATCH '"rly"')"),
              QStringList{QStringLiteral("-1")});
}

TEST(HistorySearchIndex, AHistoryIndexedByTrigramsAloneGainsThePairsAndLettersAndKeepsItsSearches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    {
        auto c = Connection::open(path);
        migrate(*c, std::vector<Migration>(historyMigrations().begin(), historyMigrations().begin() + 4));
        c->execute(R"(INSERT INTO dictation (createdAt, audioDuration, speechDetected, insertedText, rawText)
                      VALUES ('2024-01-02 03:04:05.006', 2.5, 1, 'Quarterly numbers, OK', 'ok'),
                             ('2024-01-03 03:04:05.006', 1.0, 1, NULL, 'an oKapi'))");
        c->execute(R"(INSERT INTO command (createdAt, instruction, resultText) VALUES ('2024-01-02 03:04:06.000', 'Make it Shorter', 'Go'))");
    }
    DictationStore store(path);
    ASSERT_EQ(store.all().size(), 2);
    const struct {
        const char* search;
        int dictations;
        int commands;
    } cases[] = {{"numbers", 1, 0}, {"ok", 2, 0}, {"OK", 2, 0}, {"ka", 1, 0}, {"go", 0, 1}, {"sh", 0, 1}, {"qz", 0, 0},
                 {"K", 2, 1}, {"p", 1, 0}, {"G", 0, 1}, {"z", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(store.recent(10, QString::fromUtf8(c.search)).size(), c.dictations) << c.search;
        EXPECT_EQ(store.recentCommands(10, QString::fromUtf8(c.search)).size(), c.commands) << c.search;
    }
    // New rows reach both indexes.
    DictationRecord later(utc(2024, 2, 1), 1.0, true);
    later.cleanedText = QStringLiteral("qz");
    store.insert(later);
    EXPECT_EQ(store.recent(10, QStringLiteral("QZ")).size(), 1);
    EXPECT_EQ(store.recent(10, QStringLiteral("Z")).size(), 1);
    auto c = Connection::open(path);
    EXPECT_EQ(appliedMigrations(*c).last(), QStringLiteral("v7-search-newest-first"));
}


TEST(HistorySearchIndex, AHistoryOfTheLastVersionIsIndexedNewestFirstAndKeepsItsSearches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.sqlite"));
    {
        auto c = Connection::open(path);
        migrate(*c, std::vector<Migration>(historyMigrations().begin(), historyMigrations().begin() + 6));
        // Times out of the order of the ids, as a history of this version may hold them.
        c->execute(R"(INSERT INTO dictation (createdAt, audioDuration, speechDetected, insertedText, rawText, cleanedText)
                      VALUES ('2024-01-05 00:00:00.000', 1.0, 1, 'Please send the report. ', 'please send the report', 'Please send the report.'),
                             ('2024-01-02 00:00:00.000', 1.0, 1, NULL, 'um please send it', 'Please send it.'),
                             ('2024-01-09 00:00:00.000', 1.0, 1, 'The meeting tomorrow. ', 'the meeting tomorrow', NULL),
                             ('2024-01-03 00:00:00.000', 1.0, 1, '', 'send please', 'Send, please.'),
                             ('2024-01-07 00:00:00.000', 1.0, 1, 'Zq', NULL, NULL))");
        c->execute(R"(INSERT INTO command (createdAt, instruction, selectedText, resultText)
                      VALUES ('2024-01-04 00:00:00.000', 'make it shorter', 'Please send the report.', 'Send it.'),
                             ('2024-01-01 00:00:00.000', 'translate', NULL, 'Bitte senden'))");
    }
    DictationStore store(path);
    const auto same = [&](const char* what) {
        for (const char* search : {"please send", "PLEASE SEND THE", "send", "the meeting tom", "nd it", "report.",
                                   "send, p", "se", "zq", "z", "e", "it.", "bitte", "shorter", "%send%", "s_nd"}) {
            const QString q = QString::fromUtf8(search);
            const auto dictations = scanIds(store, "dictation", "(insertedText LIKE ? OR rawText LIKE ? OR cleanedText LIKE ?)", q);
            const auto commands = scanIds(store, "command", "(instruction LIKE ? OR selectedText LIKE ? OR resultText LIKE ?)", q);
            EXPECT_EQ(RandomHistory::ids(store.recent(100, q)), dictations) << what << ": " << search;
            EXPECT_EQ(RandomHistory::ids(store.recent(1, q)), dictations.mid(0, 1)) << what << ": " << search;
            EXPECT_EQ(RandomHistory::ids(store.recentCommands(100, q)), commands) << what << ": " << search;
        }
    };
    same("migrated");
    {
        auto c = Connection::open(path);
        EXPECT_EQ(appliedMigrations(*c).last(), QStringLiteral("v7-search-newest-first"));
        // The index it replaced is gone with its triggers and its view of terms.
        EXPECT_EQ(columnTexts(*c, "SELECT name FROM sqlite_master WHERE name LIKE '%search%' ORDER BY name"), QStringList{});
        EXPECT_EQ(columnTexts(*c, R"(SELECT rowid FROM dictation_trigrams WHERE dictation_trigrams MATCH '"mee"')"),
                  QStringList{QStringLiteral("-3")});
    }
    // Writes after the migration keep the new index in step.
    DictationRecord later(utc(2024, 2, 1), 1.0, true);
    later.rawText = QStringLiteral("please send the meeting notes");
    store.insert(later);
    DictationRecord changed = *store.record(1);
    changed.insertedText = QStringLiteral("Nothing to report.");
    changed.cleanedText = changed.insertedText;
    changed.rawText = QStringLiteral("nothing");
    store.update(changed);
    store.deleteDictation(3);
    same("written");
}

} // namespace
