#include "core/crash/crash_reporter.h"

#include "core/brand/user_folders.h"
#include "core/crash/crash_capture.h"
#include "core/crash/crash_event.h"
#include "core/crash/crash_sender.h"
#include "core/crash/hang_watchdog.h"
#include "core/log/log.h"
#include "core/log/log_scrub.h"
#include "core/net/url_policy.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#ifndef TOVIK_CRASH_ENDPOINT
#define TOVIK_CRASH_ENDPOINT ""
#endif

namespace tovik::CrashReporter {

namespace {

using namespace std::chrono_literals;

constexpr auto hangLimit = 5000ms;
constexpr auto flushLimit = 8000ms;
constexpr auto afterFlush = 4000ms;

std::atomic<bool> g_started{false};
std::atomic<bool> g_watchHangs{false};
std::unique_ptr<HangWatchdog> g_watchdog;

QString build()
{
    const QString value = QString::fromUtf8(TOVIK_BUILD_NUMBER);
    return value.isEmpty() ? QStringLiteral("0") : value;
}

QString shortVersion()
{
    const QString value = QString::fromUtf8(TOVIK_VERSION);
    return value.isEmpty() ? QStringLiteral("0") : value;
}

void stopWatchingHangs()
{
    g_watchdog.reset();
}

// The watchdog asks the main event loop, so it starts once that loop runs (waits before
// it, such as the single-instance claim, are not hangs), and stops before the application
// object is gone.
void startWatchingHangs()
{
    if (!g_watchHangs.load() || g_watchdog)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (g_watchdog)
                return;
            g_watchdog = std::make_unique<HangWatchdog>(hangLimit, [](double seconds) { CrashCapture::recordHang(seconds); });
            qAddPostRoutine(stopWatchingHangs);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatchingHangs)

std::optional<QUrl> endpointFrom(const QString& configured)
{
    const QUrl url(configured.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    if (url.scheme() == u"https")
        return url;
    if (url.scheme() == u"http" && (url.host() == u"127.0.0.1" || url.host() == u"localhost"))
        return url;
    return std::nullopt;
}

std::optional<QUrl> dsn()
{
    return endpointFrom(QString::fromUtf8(TOVIK_CRASH_ENDPOINT));
}

bool switchedOff(const QProcessEnvironment& environment)
{
    return environment.value(QStringLiteral("TOVIK_NO_CRASH_REPORTS")) == u"1";
}

QString releaseName()
{
    return QStringLiteral("tovik@") + shortVersion() + QLatin1Char('+') + build();
}

QString pendingFolder()
{
    const QString folder = UserFolders::stateHome() + QStringLiteral("/Tovik/crash-reports");
    UserFolders::makePrivateFolder(folder);
    return folder;
}

void start(const QStringList& arguments)
{
    const auto endpoint = dsn();
    if (!endpoint || switchedOff(QProcessEnvironment::systemEnvironment()))
        return;
    if (g_started.exchange(true))
        return;
    const QString folder = pendingFolder();
    CrashCapture::install(folder, {releaseName(), build()});
    Log::setOnError([](const QString& line) { CrashCapture::addBreadcrumb(LogScrub::scrub(line)); });
    const bool sending = arguments.contains(QStringLiteral("--crash-send"));
    g_watchHangs.store(!sending);
    if (!sending) {
        // What earlier runs left is sent in the background; a report not taken stays.
        std::thread([folder, url = *endpoint] { CrashSender::sendPending(folder, url, flushLimit); }).detach();
    }
    Log::info(QStringLiteral("Crash reports on (build ") + build() + QLatin1Char(')'));
}

bool started()
{
    return g_started.load();
}

QJsonObject scrub(QJsonObject event)
{
    return CrashEvent::scrub(std::move(event));
}

void sendPending()
{
    const auto endpoint = dsn();
    if (endpoint)
        std::puts("crash reports on: sending");
    else
        std::printf("crash reports off (no %s)\n", endpointKey);
    std::fflush(stdout);
    if (endpoint && started())
        CrashSender::sendPending(pendingFolder(), *endpoint, flushLimit);
    std::this_thread::sleep_for(afterFlush);
    std::exit(0);
}

QStringList crashTestLines()
{
    return {
        QStringLiteral("Crash test: the user said \u201Cplease send the quarterly numbers to Dana\u201D, "
                       "wrote to dana.rivers@example.com and opened https://tovik.example/invite/TV-7K2M-QX"),
        QStringLiteral("DB insert failed: SQLite error 19 - while executing `INSERT` with arguments "
                       "[\"meet me at the harbour at nine\"]"),
    };
}

void crashTest()
{
    for (const QString& line : crashTestLines())
        Log::error(line);
    Log::flush();
    CrashCapture::fatal(QStringLiteral("Tovik crash test"), "Tovik/CrashReporter", 100);
}

} // namespace tovik::CrashReporter
