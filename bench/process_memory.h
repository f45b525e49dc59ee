#pragma once

// What this process holds, read from /proc/self/status, for the benchmarks that measure it.
// Resident memory includes pages of the program and its libraries, which a machine short
// of memory takes back from an idle program; the anonymous part is the program's own.

#include <QFile>
#include <QString>

namespace tovik::bench {

struct Memory {
    double resident = 0;
    double anonymous = 0;
    double peak = 0; // VmHWM: the highest resident size since the last reset
};

inline Memory memoryMB()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const auto& line : QString::fromLatin1(status.readAll()).split(u'\n')) {
        const auto fields = line.simplified().split(u' ');
        if (fields.size() < 2)
            continue;
        const double mb = fields[1].toDouble() / 1024.0;
        if (fields[0] == QStringLiteral("VmRSS:"))
            memory.resident = mb;
        else if (fields[0] == QStringLiteral("RssAnon:"))
            memory.anonymous = mb;
        else if (fields[0] == QStringLiteral("VmHWM:"))
            memory.peak = mb;
    }
    return memory;
}

// Starts VmHWM again from the present resident size.
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace tovik::bench
