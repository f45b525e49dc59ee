#include "core/crash/crash_capture.h"
#include "core/crash/crash_event.h"
#include "core/crash/crash_reporter.h"
#include "core/crash/crash_sender.h"
#include "core/crash/hang_watchdog.h"
#include "core/crash/raw_report.h"
#include "core/log/log_scrub.h"
#include "fakes/fake_http_server.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace tovik {
namespace {

using namespace std::chrono_literals;

TEST(CrashReporter, AnEndpointIsHttpsOrHttpToThisMachine)
{
    const struct {
        const char* configured;
        bool accepted;
    } cases[] = {
        {"https://reports.example.net/api/1/store", true},
        {"  https://reports.example.net/store\n", true},
        {"http://127.0.0.1:9000/store", true},
        {"http://localhost/store", true},
        {"http://reports.example.net/store", false},
        {"http://127.0.0.2/store", false},
        {"ftp://127.0.0.1/store", false},
        {"", false},
        {"not a url at all", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporter::endpointFrom(QString::fromUtf8(c.configured)).has_value(), c.accepted) << c.configured;
}

TEST(CrashReporter, OnlyTheValueOneSwitchesReportingOff)
{
    for (const auto& [value, off] : {std::pair{"1", true}, {"true", false}, {"yes", false}, {"0", false}, {"", false}}) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("TOVIK_NO_CRASH_REPORTS"), QString::fromLatin1(value));
        EXPECT_EQ(CrashReporter::switchedOff(environment), off) << value;
    }
    EXPECT_FALSE(CrashReporter::switchedOff(QProcessEnvironment()));
}

TEST(CrashReporter, ScrubbingTakesOutWhatNamesTheUserAndKeepsTheRest)
{
    const QJsonObject event = QJsonDocument::fromJson(R"({
        "event_id": "abc", "user": {"id": "7"}, "server_name": "alices-laptop", "request": {"url": "x"},
        "extra": {"k": "v"},
        "contexts": {"device": {"name": "Alice's laptop", "arch": "x86_64"}, "culture": {"locale": "de_DE"},
                     "os": {"name": "Linux"}},
        "message": {"formatted": "sent to alice@example.com"},
        "exception": {"values": [
            {"type": "SIGSEGV", "value": "while writing to bob@example.org",
             "stacktrace": {"frames": [
                 {"package": "/home/alice/apps/Tovik/tovik", "filename": "/Users/bob/src/x.cpp"},
                 {"package": "/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", "filename": "/opt/home/alice/y.cpp"}]}},
            {"type": "abort"}]},
        "threads": {"values": [{"stacktrace": {"frames": [{"package": "/home/carol/tovik"}]}}]},
        "breadcrumbs": {"values": [{"message": "mail carol@example.com", "data": {"raw": "secret"}, "category": "log"}]},
        "debug_meta": {"images": [{"code_file": "/home/alice/apps/Tovik/tovik"}, {"code_file": "/usr/lib/libc.so.6"}]}
    })").object();

    const QJsonObject out = CrashReporter::scrub(event);

    for (const char* gone : {"user", "server_name", "request", "extra"})
        EXPECT_FALSE(out.contains(QLatin1String(gone))) << gone;
    const QJsonObject contexts = out[u"contexts"].toObject();
    EXPECT_FALSE(contexts[u"device"].toObject().contains(u"name"));
    EXPECT_EQ(contexts[u"device"][u"arch"].toString(), u"x86_64");
    EXPECT_FALSE(contexts.contains(u"culture"));
    EXPECT_EQ(contexts[u"os"][u"name"].toString(), u"Linux");
    EXPECT_EQ(out[u"event_id"].toString(), u"abc");
    EXPECT_EQ(out[u"message"][u"formatted"].toString(), LogScrub::scrub(QStringLiteral("sent to alice@example.com")));

    const QJsonArray exceptions = out[u"exception"][u"values"].toArray();
    ASSERT_EQ(exceptions.size(), 2);
    EXPECT_EQ(exceptions[0][u"value"].toString(), LogScrub::scrub(QStringLiteral("while writing to bob@example.org")));
    EXPECT_FALSE(exceptions[1].toObject().contains(u"value")) << "an exception without a text keeps none";
    const QJsonArray frames = exceptions[0][u"stacktrace"][u"frames"].toArray();
    EXPECT_EQ(frames[0][u"package"].toString(), u"~/apps/Tovik/tovik");
    EXPECT_EQ(frames[0][u"filename"].toString(), u"~/src/x.cpp");
    EXPECT_EQ(frames[1][u"package"].toString(), u"/usr/lib/x86_64-linux-gnu/libQt6Core.so.6");
    EXPECT_EQ(frames[1][u"filename"].toString(), u"/opt/home/alice/y.cpp") << "only a home folder at the start goes";
    EXPECT_EQ(out[u"threads"][u"values"][0][u"stacktrace"][u"frames"][0][u"package"].toString(), u"~/tovik");

    const QJsonObject crumb = out[u"breadcrumbs"][u"values"][0].toObject();
    EXPECT_EQ(crumb[u"message"].toString(), LogScrub::scrub(QStringLiteral("mail carol@example.com")));
    EXPECT_FALSE(crumb.contains(u"data"));
    EXPECT_EQ(crumb[u"category"].toString(), u"log");

    const QJsonArray images = out[u"debug_meta"][u"images"].toArray();
    EXPECT_EQ(images[0][u"code_file"].toString(), u"~/apps/Tovik/tovik");
    EXPECT_EQ(images[1][u"code_file"].toString(), u"/usr/lib/libc.so.6");
}

// A process that installs the handlers, keeps the crash test's lines as breadcrumbs and
// dies the given way; what it leaves in the folder is then sent to a local server.
class CrashRun : public testing::Test {
protected:
    // True when the child ended by a signal, as a crash does.
    bool crashChild(const std::function<void()>& die)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            CrashCapture::install(folder.path(), {QStringLiteral("tovik@9.9+42"), QStringLiteral("42")});
            for (const QString& line : CrashReporter::crashTestLines())
                CrashCapture::addBreadcrumb(LogScrub::scrub(line));
            die();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status);
    }

    QJsonObject sentEvent()
    {
        fakes::FakeHttpServer server;
        server.on("POST", QStringLiteral("/store"), fakes::Reply::json("{}", 200));
        const auto outcome = CrashSender::sendPending(folder.path(), server.url(QStringLiteral("/store")), 8000ms);
        EXPECT_EQ(outcome.sent, 1);
        EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "a report the endpoint took is removed";
        if (server.requests().isEmpty())
            return {};
        return QJsonDocument::fromJson(server.requests().front().body).object();
    }

    QTemporaryDir folder;
};

[[noreturn]] void segfault()
{
    raise(SIGSEGV);
    _exit(1);
}

[[noreturn]] void throwUncaught()
{
    std::thread([] { throw std::runtime_error("a worker gave up on alice@example.com"); }).join();
    _exit(1);
}

TEST_F(CrashRun, EachWayToDieLeavesOneScrubbedReport)
{
    const struct {
        const char* name;
        std::function<void()> die;
        const char* type;
        QString value;
    } ways[] = {
        {"signal", segfault, "SIGSEGV", {}},
        {"crash test", [] { CrashCapture::fatal(QStringLiteral("Tovik crash test"), "Tovik/CrashReporter", 100); },
         "Fatal error", QStringLiteral("Tovik crash test")},
        {"uncaught exception", throwUncaught, "std::runtime_error", LogScrub::scrub(QStringLiteral("a worker gave up on alice@example.com"))},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(crashChild(way.die));
        const QJsonObject event = sentEvent();
        ASSERT_FALSE(event.isEmpty());
        EXPECT_EQ(event[u"release"].toString(), u"tovik@9.9+42");
        EXPECT_EQ(event[u"dist"].toString(), u"42");
        EXPECT_EQ(event[u"level"].toString(), u"fatal");
        const QJsonObject exception = event[u"exception"][u"values"][0].toObject();
        EXPECT_EQ(exception[u"type"].toString(), QString::fromLatin1(way.type));
        EXPECT_EQ(exception[u"value"].toString(), way.value);
        const QJsonArray frames = exception[u"stacktrace"][u"frames"].toArray();
        EXPECT_GT(frames.size(), 2);
        if (way.value == u"Tovik crash test") {
            EXPECT_EQ(frames.last()[u"filename"].toString(), u"Tovik/CrashReporter");
            EXPECT_EQ(frames.last()[u"lineno"].toInt(), 100);
        }
        const QJsonArray crumbs = event[u"breadcrumbs"][u"values"].toArray();
        const QStringList lines = CrashReporter::crashTestLines();
        ASSERT_EQ(crumbs.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(crumbs[i][u"message"].toString(), LogScrub::scrub(lines[i]));
            EXPECT_EQ(crumbs[i][u"category"].toString(), u"log");
            EXPECT_EQ(crumbs[i][u"level"].toString(), u"error");
        }
        const QString body = QString::fromUtf8(QJsonDocument(event).toJson());
        for (const char* raw : {"dana.rivers@example.com", "quarterly numbers", "harbour", "alice@example.com"})
            EXPECT_FALSE(body.contains(QLatin1String(raw))) << raw;
    }
}

TEST(CrashCapture, AFatalErrorSaysWhyOnStandardError)
{
    // What "--crash-test" stops with, read by whoever started the process.
    EXPECT_DEATH(CrashCapture::fatal(QStringLiteral("Tovik crash test"), "Tovik/CrashReporter", 100),
                 "Tovik/CrashReporter:100: Fatal error: Tovik crash test");
}

TEST_F(CrashRun, AReportTheEndpointRefusesWaitsAndAFileThatIsNoneIsRemoved)
{
    ASSERT_TRUE(crashChild(segfault));
    fakes::FakeHttpServer server;
    QFile torn(folder.filePath(QStringLiteral("1-2-3.crash")));
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
    torn.write("tovik-cra");
    torn.close();
    server.on("POST", QStringLiteral("/store"), fakes::Reply::json("{}", 503));

    const auto outcome = CrashSender::sendPending(folder.path(), server.url(QStringLiteral("/store")), 8000ms);

    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.discarded, 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST(HangWatchdog, AMainThreadThatStopsAnsweringIsReportedOncePerHang)
{
    std::mutex mutex;
    std::condition_variable changed;
    int hangs = 0;
    HangWatchdog watchdog(200ms, [&](double seconds) {
        EXPECT_GE(seconds, 0.2);
        std::lock_guard lock(mutex);
        ++hangs;
        changed.notify_all();
    });
    // Each hang holds the main thread until the watchdog has spoken (or a generous bound).
    auto hangUntilReported = [&](int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [&] { return hangs >= count; });
    };
    ASSERT_TRUE(hangUntilReported(1));
    // Answering again re-arms it; the same hang is not reported twice meanwhile.
    test::waitUntil([] { return false; }, 1200ms);
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(hangs, 1);
    }
    ASSERT_TRUE(hangUntilReported(2));
}

} // namespace
} // namespace tovik
