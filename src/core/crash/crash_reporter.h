#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tovik::CrashReporter {

// The build setting that names where reports go (set by the deployment; empty in a
// developer's build, which then reports nothing).
inline constexpr const char* endpointKey = "TovikCrashEndpoint";

// An endpoint as configured, trimmed: https anywhere, http only to "127.0.0.1" or
// "localhost"; none otherwise.
std::optional<QUrl> endpointFrom(const QString& configured);
// The build's endpoint, read each time.
std::optional<QUrl> dsn();

// Whether the environment switches reporting off: `TOVIK_NO_CRASH_REPORTS` exactly "1".
bool switchedOff(const QProcessEnvironment& environment);

// "tovik@<version>+<build>".
QString releaseName();

// Where reports wait to be sent: "crash-reports" in Tovik's state folder (0700).
QString pendingFolder();

// Starts reporting when an endpoint exists and the environment does not switch it off:
// fatal signals, uncaught exceptions and (unless "--crash-send" is among `arguments`) hangs
// of 5 seconds are written to the pending folder, error log lines become scrubbed
// breadcrumbs, and what waits from earlier runs is sent in the background. Called once,
// before the application object exists.
void start(const QStringList& arguments);
bool started();

// The before-send hook: see CrashEvent::scrub.
QJsonObject scrub(QJsonObject event);

// "--crash-send": says whether reporting is on, sends what waits (8 seconds at most),
// waits 4 seconds more and exits with status 0.
[[noreturn]] void sendPending();

// The two error lines "--crash-test" logs: a quoted dictation, an e-mail address and an
// invite link; and a database error with the statement's arguments.
QStringList crashTestLines();

// "--crash-test": two error lines made to show the scrubbing at work, then a fatal error
// "Tovik crash test".
[[noreturn]] void crashTest();

} // namespace tovik::CrashReporter
