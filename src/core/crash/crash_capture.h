#pragma once

#include <QString>

namespace tovik::CrashCapture {

// What a report says about the build it came from.
struct Release {
    QString name;  // "tovik@<version>+<build>"
    QString build;
};

// Installs the handlers for fatal signals and uncaught exceptions. Each writes a raw
// report into `pendingFolder` before the process ends; nothing in a handler allocates.
// Called once, early; a second call only changes nothing.
void install(const QString& pendingFolder, const Release& release);
bool installed();

// Keeps the last 40 breadcrumbs for the next report. The text must be scrubbed already:
// it is written as it stands. Safe from any thread.
void addBreadcrumb(const QString& message);

// Writes a report of a fatal error raised at `file`:`line` and aborts the process.
[[noreturn]] void fatal(const QString& message, const char* file, int line);

// Writes a report of a hang of the main thread (the process goes on). False when it could
// not be written.
bool recordHang(double seconds);

} // namespace tovik::CrashCapture
