#include "core/net/network_route.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

namespace tovik::Net {

namespace {

constexpr unsigned routeUp = 0x1; // RTF_UP
// The tables are a line per route; a machine with thousands of routes still reads in a
// fraction of a millisecond, and nothing past this is needed to find a default one.
constexpr qint64 tableLimit = 1 << 20;

QList<QByteArray> fields(QByteArrayView line)
{
    QList<QByteArray> out;
    for (const QByteArray& field : line.toByteArray().simplified().split(' '))
        if (!field.isEmpty())
            out.append(field);
    return out;
}

// "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", hex in host order.
bool ipv4Default(QByteArrayView line)
{
    const QList<QByteArray> f = fields(line);
    if (f.size() < 8 || f[0] == "lo")
        return false;
    bool ok = false;
    const unsigned flags = f[3].toUInt(&ok, 16);
    return ok && (flags & routeUp) && f[1] == "00000000" && f[7] == "00000000";
}

// "destination prefix-length source source-length next-hop metric refcnt use flags iface".
bool ipv6Default(QByteArrayView line)
{
    const QList<QByteArray> f = fields(line);
    if (f.size() < 10 || f[9] == "lo")
        return false;
    bool ok = false;
    const unsigned flags = f[8].toUInt(&ok, 16);
    return ok && (flags & routeUp) && f[1] == "00" && f[0] == QByteArray(32, '0');
}

template <typename IsDefault>
bool anyLine(QByteArrayView table, IsDefault isDefault)
{
    for (const QByteArray& line : table.toByteArray().split('\n'))
        if (isDefault(line))
            return true;
    return false;
}

QByteArray readTable(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(tableLimit);
}

} // namespace

bool hasRouteOut(QByteArrayView ipv4Table, QByteArrayView ipv6Table)
{
    return anyLine(ipv4Table, ipv4Default) || anyLine(ipv6Table, ipv6Default);
}

bool hasRouteOut()
{
    const QByteArray ipv4 = readTable("/proc/net/route");
    const QByteArray ipv6 = readTable("/proc/net/ipv6_route");
    // No tables to read (another kernel, a sandbox): nothing is known, so nothing is skipped.
    if (ipv4.isEmpty() && ipv6.isEmpty())
        return true;
    return hasRouteOut(ipv4, ipv6);
}

} // namespace tovik::Net
