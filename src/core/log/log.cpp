#include "core/log/log.h"

#include "core/brand/user_folders.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/failure_report.h"
#include "core/log/log_line.h"
#include "core/log/log_scrub.h"
#include "core/log/log_writer.h"
#include "core/log/system_log.h"
#include "core/brand/qa_harness.h"

#include <mutex>

namespace tovik::Log {

namespace {

LogWriter& writer()
{
    static LogWriter shared([] { return fileURL(); });
    return shared;
}

std::mutex g_hookMutex;
ErrorHook g_onError;

// Lines may carry what the user said, a service's error body or a key: both the file and
// the system log (readable by more than the user) get them scrubbed.
void write(LogLevel level, const QString& text)
{
    const QString scrubbed = LogScrub::scrubWhole(text);
    writer().append(formatLogLine(Clock::current().now(), level, scrubbed));
    sendToSystemLog(level, scrubbed);
}

// The concurrency layer below tells its uncaught failures here, from the program's start.
const bool g_reportsFailures = (FailureReport::setSink(&error), true);

} // namespace

void info(const QString& text)
{
    write(LogLevel::info, text);
}

void error(const QString& text)
{
    write(LogLevel::error, text);
    ErrorHook hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_onError;
    }
    if (hook)
        hook(text);
}

QString fileName(const QProcessEnvironment& env)
{
    const std::optional<QString> suite = QAHarness::suite(env);
    // The suite comes from the environment: one holding a "/" would lead out of the folder.
    if (!suite || suite->contains(QLatin1Char('/')))
        return QStringLiteral("tovik.log");
    return QStringLiteral("tovik-") + *suite + QStringLiteral(".log");
}

QString fileURL()
{
    const QString folder = UserFolders::stateHome() + QStringLiteral("/Tovik");
    UserFolders::makeFolder(folder, 0700);
    return folder + QLatin1Char('/') + fileName(QProcessEnvironment::systemEnvironment());
}

void setOnError(ErrorHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_onError = std::move(hook);
}

void flush()
{
    writer().flush();
}

} // namespace tovik::Log
