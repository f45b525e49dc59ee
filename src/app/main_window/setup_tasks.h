#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// The setup checklist's tasks, in checklist order; stored by raw name.
enum class SetupTaskKind { permissions, firstDictation, dictionary, handsFree, commandMode };

inline size_t qHash(SetupTaskKind kind, size_t seed = 0) { return ::qHash(int(kind), seed); }

// One row of the checklist.
struct SetupTask {
    SetupTaskKind kind = SetupTaskKind::permissions;
    QString title;
    bool done = false;
    bool operator==(const SetupTask&) const = default;
};

namespace SetupTasks {

const QList<SetupTaskKind>& allCases();
QString rawName(SetupTaskKind kind);
std::optional<SetupTaskKind> fromRawName(const QString& name);
QString title(SetupTaskKind kind);

// What the done rules read, taken from the model, the settings and the teaching steps.
struct Facts {
    bool permissionsGranted = false;
    qint64 dictations = 0;
    bool hasDictionaryWords = false;
    bool usedHandsFree = false;
    bool usedCommandMode = false;
    bool commandModeEnabled = true;
    bool commandModeTaught = false;
};

// Four or five tasks: command mode only while it is on and was taught or used. `shownDone`
// (a render's), when given, decides every task's done value.
QList<SetupTask> list(const Facts& facts, const std::optional<QSet<SetupTaskKind>>& shownDone);
// The tasks still shown: those not dismissed by name (unknown names are ignored).
QList<SetupTask> visible(const QList<SetupTask>& all, const QStringList& dismissed);

// Whether the teaching steps marked command mode as practised ("teach.commandMode.taught").
bool commandModeTaught();

// The trigger key's name in the task texts: the configured key as this desktop names it.
QString triggerKeyName();

} // namespace SetupTasks

} // namespace tovik
