#pragma once

// What every desktop suite shares, whatever its display server (X11 under run_desktop.sh,
// sway, mutter, gnome-shell and KWin under their runners): waiting while the test's event loop
// runs, the programs it starts, Tovik started as a user who set it up, and what Tovik wrote
// (its log, its History).

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovik::desktop {

// Runs the event loop until the predicate holds or `seconds` of real time pass.
bool waitFor(const std::function<bool()>& predicate, double seconds);
// Runs the event loop for a while (between the steps of a key press).
void pause(double seconds);

// One program started by the test, ended with it.
class Program {
public:
    Program(const QString& program, const QStringList& arguments, const QString& logFile);
    ~Program(); // stop(), when still running
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Whether it started at all (a program that is not installed does not).
    bool started() const { return m_process.processId() > 0; }
    // SIGTERM, as the session ends a program, then its exit status once it has ended; -1 when
    // it ended by a signal or had to be killed 30 s later (said on stderr).
    int stop();
    // SIGKILL: an editor closed without being asked to save.
    void kill();

private:
    QProcess m_process;
};

// The newest process of that name among a process's descendants (one the test started, never
// another user's), once there is one.
std::optional<qint64> descendantNamed(qint64 root, const QString& name);

// The folder of the run (a fresh home, the applications' files).
QString workFolder();
QString readFile(const QString& path);
// The program's log as it stands, and how often a text stands in it.
QString logText();
int logCount(const QString& needle);
// How many of the words of `text` (lower case, whole words, each time one appears) are among
// `words` (lower case).
qsizetype wordsAmong(const QString& text, const QStringList& words);

// Switches the session's accessibility bus on, as the permissions panel's button does (GTK
// programs read the bus either way).
void accessibilityOn();
// Readies the session for Tovik as a user who has set it up: the accessibility bus on and
// onboarding done. Returns the arguments of a start that sits in the tray without opening
// a window (the autostart entry's).
QStringList trayStart();
// Starts Tovik from the tray as trayStart() readies it, its output into `outputFile` in the
// run's folder, and waits for its key watch: empty once it runs, else what went wrong.
QString startTovik(std::unique_ptr<Program>& tovik, const QString& outputFile);

// The dictations History holds, oldest first: each row's named columns (a missing value is
// null); none while the store cannot be read.
QList<QJsonObject> dictationRows(const QStringList& columns);

} // namespace tovik::desktop
