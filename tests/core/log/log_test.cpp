#include "core/brand/user_folders.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/log/log_line.h"
#include "core/log/log_writer.h"
#include "core/brand/qa_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace tovik {
namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(LogLineTest, TimeStampLevelAndOneLineOfText)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    EXPECT_EQ(formatLogLine(when, LogLevel::info, QStringLiteral("hello")),
              QByteArray("2026-03-04T05:06:07.089Z INFO hello\n"));
    // Text from a link or a server cannot write a line of its own.
    EXPECT_EQ(formatLogLine(when, LogLevel::error, QStringLiteral("two\n2026-03-04T05:06:07.089Z INFO forged \u00e9")),
              QByteArray("2026-03-04T05:06:07.089Z ERROR two\\n2026-03-04T05:06:07.089Z INFO forged \xc3\xa9\n"));
    // A local time is written in UTC.
    const QDateTime local = when.toOffsetFromUtc(3600);
    EXPECT_EQ(formatLogLine(local, LogLevel::info, QStringLiteral("x")),
              QByteArray("2026-03-04T05:06:07.089Z INFO x\n"));
}

TEST(LogLineTest, ControlCharactersAreWrittenOut)
{
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\r\\nb\\tc")},
        {QStringLiteral("nul\u0000 bell\u0007 esc\u001b[2J del\u007f"), QStringLiteral("nul\\x00 bell\\x07 esc\\x1b[2J del\\x7f")},
        {QStringLiteral("next line\u0085 separators\u2028\u2029"), QStringLiteral("next line\\x85 separators\\u2028\\u2029")},
        {QStringLiteral("plain \u00e9 \u201cquoted\u201d \\n stays"), QStringLiteral("plain \u00e9 \u201cquoted\u201d \\n stays")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapeControls(c.input), c.expected) << c.input.toStdString();
}

TEST(LogWriterTest, RetriesOpeningUntilTheFolderExistsThenAppendsInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/state/Tovik");
    const QString path = folder + QStringLiteral("/tovik.log");
    std::atomic<bool> makeFolder{false};
    std::atomic<int> openings{0};
    {
        LogWriter writer([&] {
            ++openings;
            if (makeFolder)
                QDir().mkpath(folder);
            return path;
        });
        writer.append("dropped\n");
        writer.flush();
        EXPECT_FALSE(QFile::exists(path));

        makeFolder = true;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&writer, t] {
                for (int i = 0; i < 50; ++i)
                    writer.append(QByteArray::number(t) + ' ' + QByteArray::number(i) + '\n');
            });
        }
        for (auto& thread : threads)
            thread.join();
    } // the destructor writes what is still queued

    EXPECT_EQ(openings.load(), 2); // opened once, then kept
    EXPECT_EQ(modeOf(path), 0600u);
    const QList<QByteArray> lines = readAll(path).split('\n');
    ASSERT_EQ(lines.size(), 201); // 200 lines and the empty tail
    // Each thread's lines keep their order.
    int next[4] = {0, 0, 0, 0};
    for (int i = 0; i < 200; ++i) {
        const QList<QByteArray> parts = lines[i].split(' ');
        const int t = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[t]++);
    }
}

TEST(LogWriterTest, AppendsToAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tovik.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\n");
    file.close();
    {
        LogWriter writer([&] { return path; });
        writer.append("new\n");
    }
    EXPECT_EQ(readAll(path), QByteArray("old\nnew\n"));
}

TEST(LogFileNameTest, QARunsWriteTheirOwnFile)
{
    struct Case {
        const char* name;
        std::optional<QString> suite;
        std::optional<QString> audioDir;
        std::optional<QString> expectedSuite;
        QString fileName;
    };
    const QString qa = QStringLiteral("com.kelm.tovik.qa-run1");
    const Case cases[] = {
        {"qa run", qa, QStringLiteral("/tmp/audio"), qa, QStringLiteral("tovik-com.kelm.tovik.qa-run1.log")},
        {"no audio folder", qa, std::nullopt, std::nullopt, QStringLiteral("tovik.log")},
        {"blank audio folder", qa, QStringLiteral(" \t "), std::nullopt, QStringLiteral("tovik.log")},
        {"empty audio folder", qa, QString(), std::nullopt, QStringLiteral("tovik.log")},
        {"bare prefix", QStringLiteral("com.kelm.tovik.qa-"), QStringLiteral("/a"), std::nullopt,
         QStringLiteral("tovik.log")},
        {"other suite", QStringLiteral("com.kelm.tovik.dev"), QStringLiteral("/a"), std::nullopt,
         QStringLiteral("tovik.log")},
        {"no suite", std::nullopt, QStringLiteral("/a"), std::nullopt, QStringLiteral("tovik.log")},
        {"suite leaving the folder", QStringLiteral("com.kelm.tovik.qa-x/../../y"), QStringLiteral("/a"),
         QStringLiteral("com.kelm.tovik.qa-x/../../y"), QStringLiteral("tovik.log")},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env;
        if (c.suite)
            env.insert(QStringLiteral("TOVIK_DEFAULTS_SUITE"), *c.suite);
        if (c.audioDir)
            env.insert(QStringLiteral("TOVIK_QA_AUDIO_DIR"), *c.audioDir);
        EXPECT_EQ(QAHarness::suite(env), c.expectedSuite) << c.name;
        EXPECT_EQ(Log::fileName(env), c.fileName) << c.name;
    }
}

// The one test that writes through the process-wide log, so it sees the first line.
TEST(LogTest, FirstLineRecreatesTheFolderAndErrorsReachTheHook)
{
    // The log opens its file once per process: a repetition has no first line to see.
    static bool seen = false;
    if (std::exchange(seen, true))
        GTEST_SKIP() << "the process's first log line was seen by an earlier repetition";
    const QString folder = UserFolders::stateHome() + QStringLiteral("/Tovik");
    QDir(UserFolders::stateHome()).removeRecursively();

    VirtualClock clock(0, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC));
    ScopedClock scoped(clock);
    QStringList hooked;
    Log::setOnError([&hooked](const QString& text) { hooked.append(text); });

    Log::info(QStringLiteral("hello"));
    Log::error(QStringLiteral("it broke"));
    // What a line may carry leaves scrubbed, to the file as to the system log.
    const QString secretive = QStringLiteral("HTTP 401: key sk-live0123456789abcd refused for /home/jane/My Notes/take.wav");
    Log::error(secretive);
    Log::info(QStringLiteral("Unknown link: tovik://x?y\n2026-03-04T05:06:07.089Z ERROR forged"));
    Log::flush();
    Log::setOnError({});

    EXPECT_EQ(hooked, (QStringList{QStringLiteral("it broke"), secretive})) << "the hook gets the text unchanged";
    const QString path = folder + QStringLiteral("/tovik.log");
    EXPECT_EQ(Log::fileURL(), path);
    EXPECT_EQ(readAll(path), QByteArray("2026-03-04T05:06:07.089Z INFO hello\n"
                                        "2026-03-04T05:06:07.089Z ERROR it broke\n"
                                        "2026-03-04T05:06:07.089Z ERROR HTTP 401: key [token] refused for [path]\n"
                                        "2026-03-04T05:06:07.089Z INFO Unknown link: tovik://x?y\\n"
                                        "2026-03-04T05:06:07.089Z ERROR forged\n"));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
}

} // namespace
} // namespace tovik
