#pragma once

#include "app/insertion/screen_reader.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovik {

namespace platform {
class Accessibility;
class Workspace;
struct RunningApp;
} // namespace platform

// A diagnostic: reads the front window of one application with four sets of reading
// options and writes what each saw into a JSON file and a text report side by side.
namespace ScreenProbe {

struct Variant {
    QString name;
    QString about;
    ScreenReader::Options options;
};

const QList<Variant>& variants();

struct Environment {
    platform::Accessibility& accessibility;
    platform::Workspace& workspace;
    std::function<double()> uptime;
    std::function<QDateTime()> now; // wall clock
    std::function<void(double)> sleep;
    std::function<void(const QString&)> print; // one line to standard output
};

// TOVIK_PROBE_DIR ("~" expanded) when set, else "Screen captures" in the support folder.
QString defaultDirectory();

// Captures the application's front window with every variant and writes both files into
// the folder (made 0700 when missing; an existing one must be the user's own) as new files
// of mode 0600, never through or over anything already at their names; returns the path
// of the JSON file. Throws Error when the folder or a file cannot be written.
QString capture(const Environment& env, const platform::RunningApp& app, const std::optional<QString>& label,
                const QString& folder);

// Switches an Electron or Chromium application into full accessibility; the note says
// which attribute and what it was before.
std::optional<QString> nudge(const Environment& env, const platform::RunningApp& app);
QJsonObject focused(const Environment& env, qint32 pid);
int wordCount(const QString& text);

// The "--screen-probe" switch with its options; returns the exit status.
int runFromCommandLine(const Environment& env, const QStringList& arguments);

} // namespace ScreenProbe

} // namespace tovik
