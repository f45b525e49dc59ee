#pragma once

// What this process holds, read from /proc/self/status, for the benchmarks that measure it.
// Resident memory includes pages of the program and its libraries, which a machine short
// of memory takes back from an idle program; the anonymous part is the program's own.

#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cstdio>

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

// Resident memory by what it maps, from /proc/self/smaps, for finding where it goes: the
// allocator's main heap, the rest of the anonymous memory (blocks it maps on their own,
// other threads' heaps, stacks, images the window system shares), and file pages by file.
struct Mappings {
    double heap = 0, otherAnonymous = 0, files = 0;
    QList<std::pair<double, QString>> largestFiles; // MB, path; largest first
};

inline Mappings mappingsMB()
{
    Mappings m;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return m;
    QMap<QString, double> byFile;
    QString path;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            path = fields.size() >= 6 ? QString::fromLocal8Bit(fields.mid(5).join(' ')) : QString();
            continue;
        }
        if (fields.size() < 2 || fields[0] != "Rss:")
            continue;
        const double mb = fields[1].toDouble() / 1024.0;
        if (path == QStringLiteral("[heap]"))
            m.heap += mb;
        else if (path.startsWith(u'/') && !path.startsWith(QStringLiteral("/dev/")) && !path.startsWith(QStringLiteral("/memfd:")))
            byFile[path] += mb, m.files += mb;
        else
            m.otherAnonymous += mb;
    }
    for (auto it = byFile.cbegin(); it != byFile.cend(); ++it)
        m.largestFiles.append({it.value(), it.key()});
    std::sort(m.largestFiles.begin(), m.largestFiles.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    return m;
}

// One line of mappingsMB() on stderr, under `stage`.
inline void printMappings(const char* stage)
{
    const Mappings m = mappingsMB();
    std::fprintf(stderr, "[maps] %-10s heap %6.1f  other anonymous %6.1f  files %6.1f:", stage, m.heap, m.otherAnonymous, m.files);
    for (qsizetype i = 0; i < std::min<qsizetype>(6, m.largestFiles.size()); ++i)
        std::fprintf(stderr, " %s %.1f", qPrintable(m.largestFiles[i].second.section(u'/', -1)), m.largestFiles[i].first);
    std::fprintf(stderr, "\n");
}

} // namespace tovik::bench
