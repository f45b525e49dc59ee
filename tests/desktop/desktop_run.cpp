#include "desktop_run.h"

#include "core/settings/defaults_store.h"
#include "core/settings/tovik_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace tovik::desktop {

bool waitFor(const std::function<bool()>& predicate, double seconds)
{
    // The predicate is asked every 20 ms (it may walk another program's accessibility tree);
    // the test's own windows answer in between, as an application's event loop would: Tovik
    // reads the test's editors while the test waits.
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > qint64(seconds * 1000))
            return predicate();
        const qint64 asked = timer.elapsed();
        while (timer.elapsed() - asked < 20) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
    }
    return true;
}

void pause(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(seconds * 1000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

Program::Program(const QString& program, const QStringList& arguments, const QString& logFile)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(logFile);
    m_process.start(program, arguments);
    m_process.waitForStarted(10000);
}

Program::~Program()
{
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

int Program::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // An orderly quit, and in a sanitized build the leak check at exit, take more than
        // the moment a plain build needs; a kill would lose that check's report.
        if (!m_process.waitForFinished(30000)) {
            std::fprintf(stderr, "desktop test: %s still running 30 s after SIGTERM: killed\n",
                         qPrintable(m_process.program()));
            m_process.kill();
            m_process.waitForFinished(5000);
            return -1;
        }
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void Program::kill()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

std::optional<qint64> descendantNamed(qint64 root, const QString& name)
{
    // Every process's parent and name, from /proc/<pid>/stat ("pid (name) state ppid ...").
    QHash<qint64, qint64> parents;
    QHash<qint64, QString> names;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QString stat = readFile(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        const qsizetype open = stat.indexOf(u'(');
        const qsizetype close = stat.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QStringList rest = stat.mid(close + 2).split(u' ');
        if (rest.size() < 2)
            continue;
        parents.insert(pid, rest.at(1).toLongLong());
        names.insert(pid, stat.mid(open + 1, close - open - 1));
    }
    std::optional<qint64> newest;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() != name)
            continue;
        qint64 up = it.key();
        while (up > 1 && up != root)
            up = parents.value(up, 0);
        if (up == root && (!newest || it.key() > *newest))
            newest = it.key();
    }
    return newest;
}

QString workFolder()
{
    return qEnvironmentVariable("TOVIK_DESKTOP_WORK");
}

QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString logText()
{
    return readFile(qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Tovik/tovik.log"));
}

qsizetype wordsAmong(const QString& text, const QStringList& words)
{
    const QStringList said = text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")), Qt::SkipEmptyParts);
    return std::count_if(said.begin(), said.end(), [&words](const QString& w) { return words.contains(w); });
}

int logCount(const QString& needle)
{
    return int(logText().count(needle));
}

void accessibilityOn()
{
    QProcess::execute(QStringLiteral("gdbus"),
                      {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("org.a11y.Bus"),
                       QStringLiteral("--object-path"), QStringLiteral("/org/a11y/bus"), QStringLiteral("--method"),
                       QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("org.a11y.Status"),
                       QStringLiteral("IsEnabled"), QStringLiteral("<true>")});
}

QStringList trayStart()
{
    accessibilityOn();
    TovikSettings::defaults().setBool(QStringLiteral("didOnboard"), true);
    DefaultsStore::waitForWrites();
    return {QStringLiteral("--launched-at-login")};
}

QString startTovik(std::unique_ptr<Program>& tovik, const QString& outputFile)
{
    // Counted from here: a suite may start Tovik more than once.
    const int running = logCount(QStringLiteral("Event tap running"));
    tovik = std::make_unique<Program>(qEnvironmentVariable("TOVIK_EXECUTABLE"), trayStart(),
                                      workFolder() + u'/' + outputFile);
    if (!waitFor([&] { return logCount(QStringLiteral("Event tap running")) > running; }, 60))
        return QStringLiteral("Tovik did not start its key watch");
    return {};
}

QList<QJsonObject> dictationRows(const QStringList& columns)
{
    const QString db = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tovik/tovik.sqlite");
    if (!QFileInfo::exists(db))
        return {};
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(u'"' + column + u'"');
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-json"), QStringLiteral("-readonly"), db,
                                             QStringLiteral("SELECT ") + quoted.join(u',') + QStringLiteral(" FROM dictation ORDER BY id")});
    if (!sqlite.waitForFinished(20000)) {
        sqlite.kill();
        sqlite.waitForFinished(1000);
        return {};
    }
    QList<QJsonObject> out;
    for (const QJsonValue& row : QJsonDocument::fromJson(sqlite.readAllStandardOutput()).array())
        out.append(row.toObject());
    return out;
}

} // namespace tovik::desktop
