#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

namespace tovik::Log {

// Appends a time-stamped line to the log file and sends the text to the system log.
// Both return at once; the file is written on the log's own queue. Safe from any thread.
void info(const QString& text);
// As info(), at the error level, then calls the error hook (if one is set) with the text.
void error(const QString& text);

// The log file: "tovik.log" in the Tovik folder of the user's state folder, or
// "tovik-<suite>.log" during a QA run. Reading it makes the folder.
QString fileURL();
// The file name alone, for the given environment.
QString fileName(const QProcessEnvironment& env);

using ErrorHook = std::function<void(const QString& text)>;
// Set once at start-up by the crash reporter; the hook must be safe to call from any thread.
void setOnError(ErrorHook hook);

// Waits until every line logged so far is in the file.
void flush();

} // namespace tovik::Log
