#include "platform/keys/trigger_command.h"

#include <QFile>
#include <QList>

#include <array>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace tovik::platform {

std::optional<TriggerCommand> parseTriggerCommand(const QString& word)
{
    static const std::array<std::pair<QStringView, TriggerCommand>, 3> words{{
        {u"down", TriggerCommand::down},
        {u"up", TriggerCommand::up},
        {u"toggle", TriggerCommand::toggle},
    }};
    for (const auto& [name, command] : words)
        if (word == name)
            return command;
    return std::nullopt;
}

std::optional<double> processStartUptime()
{
    // The kernel's start time of the process, in clock ticks of the boot clock (field 22 of
    // /proc/self/stat, after the parenthesised name, which may hold spaces).
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    constexpr int startField = 22 - 3; // fields after "pid (name) "
    bool number = false;
    const qint64 ticks = fields.size() > startField ? fields.at(startField).toLongLong(&number) : 0;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec boot{};
    timespec monotonic{};
    if (!number || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || clock_gettime(CLOCK_MONOTONIC, &monotonic) != 0)
        return std::nullopt;
    const double age = double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - double(ticks) / double(perSecond);
    if (age < 0 || age > 60)
        return std::nullopt;
    return double(monotonic.tv_sec) + double(monotonic.tv_nsec) / 1e9 - age;
}

} // namespace tovik::platform
