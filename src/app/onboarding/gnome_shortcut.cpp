#include "app/onboarding/gnome_shortcut.h"

#include "core/log/log.h"

#include <QProcess>
#include <QRegularExpression>

namespace tovik {

GSettingsTool::Result ProcessGSettingsTool::run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    if (!process.waitForStarted(3000))
        return {false, 0, {}, process.errorString()};
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {false, 0, {}, QStringLiteral("gsettings did not finish")};
    }
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

namespace GnomeShortcut {

namespace {

const QString listKey = QStringLiteral("custom-keybindings");
const QString name = QStringLiteral("Tovik dictation");

// A string in GVariant's text form, as gsettings reads a value.
QString variantString(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString listText(const QStringList& paths)
{
    QStringList quoted;
    for (const QString& p : paths)
        quoted << variantString(p);
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The list gsettings prints ("@as []", "['/a/', '/b/']"); false when it is not one.
bool parseList(const QString& printed, QStringList& paths)
{
    QString text = printed.trimmed();
    if (text.startsWith(QStringLiteral("@as")))
        text = text.mid(3).trimmed();
    if (!text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']')))
        return false;
    static const QRegularExpression entry(QStringLiteral("'([^'\\\\]*)'"));
    for (auto it = entry.globalMatch(text); it.hasNext();)
        paths << it.next().captured(1);
    // Written back as read, or not at all: a path this reading did not take whole would be lost.
    return listText(paths) == text;
}

QString failure(const GSettingsTool::Result& result)
{
    if (!result.ran)
        return result.error.isEmpty() ? QStringLiteral("gsettings could not run") : result.error;
    return result.error.isEmpty() ? QStringLiteral("gsettings ended with %1").arg(result.exitCode) : result.error;
}

Outcome failed(const QString& why)
{
    Log::info(QStringLiteral("GNOME shortcut not made: ") + why);
    return {false, QStringLiteral("Tovik could not make the shortcut (%1). In Settings, Keyboard, Custom Shortcuts, "
                                  "add one with the command “tovik --trigger toggle”.").arg(why)};
}

} // namespace

bool offered(const QString& currentDesktop, bool portalAnswers)
{
    return !portalAnswers && currentDesktop.split(QLatin1Char(':')).contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

QString command(const QString& executable)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_/.+-]+$"));
    QString quoted = executable;
    if (!plain.match(executable).hasMatch())
        quoted = QLatin1Char('\'') + QString(executable).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    return quoted + QStringLiteral(" --trigger toggle");
}

Outcome make(GSettingsTool& tool, const QString& executable, const QString& keys)
{
    const GSettingsTool::Result listed = tool.run({QStringLiteral("get"), schema, listKey});
    if (!listed.ran || listed.exitCode != 0)
        return failed(failure(listed));
    QStringList paths;
    if (!parseList(listed.out, paths))
        return failed(QStringLiteral("gsettings printed an unexpected list"));

    const QString ours = schema + QStringLiteral(".custom-keybinding:") + path;
    const QList<QStringList> writes = {
        {QStringLiteral("set"), ours, QStringLiteral("name"), variantString(name)},
        {QStringLiteral("set"), ours, QStringLiteral("command"), variantString(command(executable))},
        {QStringLiteral("set"), ours, QStringLiteral("binding"), variantString(keys)},
    };
    for (const QStringList& write : writes) {
        const GSettingsTool::Result result = tool.run(write);
        if (!result.ran || result.exitCode != 0)
            return failed(failure(result));
    }
    // Listed last: a shortcut half written is never one the desktop runs.
    if (!paths.contains(path)) {
        const GSettingsTool::Result result =
            tool.run({QStringLiteral("set"), schema, listKey, listText(paths + QStringList{path})});
        if (!result.ran || result.exitCode != 0)
            return failed(failure(result));
    }
    Log::info(QStringLiteral("GNOME shortcut made: ") + keys);
    return {true, QStringLiteral("Done: %1 starts and stops a dictation.").arg(readable(keys))};
}

QString readable(const QString& keys)
{
    static const QRegularExpression modifier(QStringLiteral("<([^>]+)>"));
    QStringList parts;
    qsizetype end = 0;
    for (auto it = modifier.globalMatch(keys); it.hasNext();) {
        const auto match = it.next();
        parts << match.captured(1);
        end = match.capturedEnd();
    }
    parts << keys.mid(end).toUpper();
    return parts.join(QLatin1Char('+'));
}

std::function<Outcome()>& offer()
{
    static std::function<Outcome()> made;
    return made;
}

} // namespace GnomeShortcut

} // namespace tovik
