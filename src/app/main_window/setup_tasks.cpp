#include "app/main_window/setup_tasks.h"

#include "core/settings/tovik_settings.h"

#include <utility>

namespace tovik::SetupTasks {

namespace {

struct Row {
    SetupTaskKind kind;
    QString raw;
    QString title;
};

const QList<Row>& table()
{
    static const QList<Row> rows = {
        {SetupTaskKind::permissions, QStringLiteral("permissions"), QStringLiteral("Allow mic and typing")},
        {SetupTaskKind::firstDictation, QStringLiteral("firstDictation"), QStringLiteral("Your first dictation")},
        {SetupTaskKind::dictionary, QStringLiteral("dictionary"), QStringLiteral("Add a name to Dictionary")},
        {SetupTaskKind::handsFree, QStringLiteral("handsFree"), QStringLiteral("Try hands free")},
        {SetupTaskKind::commandMode, QStringLiteral("commandMode"), QStringLiteral("Try Command Mode")},
    };
    return rows;
}

const Row& row(SetupTaskKind kind)
{
    for (const Row& r : table())
        if (r.kind == kind)
            return r;
    return table().first();
}

} // namespace

const QList<SetupTaskKind>& allCases()
{
    static const QList<SetupTaskKind> cases = {SetupTaskKind::permissions, SetupTaskKind::firstDictation,
                                               SetupTaskKind::dictionary, SetupTaskKind::handsFree,
                                               SetupTaskKind::commandMode};
    return cases;
}

QString rawName(SetupTaskKind kind) { return row(kind).raw; }
QString title(SetupTaskKind kind) { return row(kind).title; }

std::optional<SetupTaskKind> fromRawName(const QString& name)
{
    for (const Row& r : table())
        if (r.raw == name)
            return r.kind;
    return std::nullopt;
}

QList<SetupTask> list(const Facts& facts, const std::optional<QSet<SetupTaskKind>>& shownDone)
{
    const QList<std::pair<SetupTaskKind, bool>> rules = {
        {SetupTaskKind::permissions, facts.permissionsGranted},
        {SetupTaskKind::firstDictation, facts.dictations > 0},
        {SetupTaskKind::dictionary, facts.hasDictionaryWords},
        {SetupTaskKind::handsFree, facts.usedHandsFree},
        {SetupTaskKind::commandMode, facts.usedCommandMode},
    };
    QList<SetupTask> tasks;
    for (const auto& [kind, done] : rules) {
        if (kind == SetupTaskKind::commandMode
            && (!facts.commandModeEnabled || !(facts.commandModeTaught || facts.usedCommandMode)))
            continue;
        tasks.append({kind, title(kind), shownDone ? shownDone->contains(kind) : done});
    }
    return tasks;
}

QList<SetupTask> visible(const QList<SetupTask>& all, const QStringList& dismissed)
{
    QList<SetupTask> shown;
    for (const SetupTask& task : all)
        if (!dismissed.contains(rawName(task.kind)))
            shown.append(task);
    return shown;
}

bool commandModeTaught()
{
    return TovikSettings::defaults().boolean(QStringLiteral("teach.commandMode.taught"));
}

QString triggerKeyName()
{
    return displayName(TovikSettings::triggerKey());
}

} // namespace tovik::SetupTasks
