#pragma once

#include <QByteArrayView>

namespace tovik::Net {

// Whether the kernel's routing tables hold a default route (IPv4 or IPv6) on an interface
// other than loopback: without one no host off this computer can be reached, and a
// connection attempt only costs the wait for its failure.
bool hasRouteOut();

// The same over the two tables' text, as /proc/net/route and /proc/net/ipv6_route give them.
bool hasRouteOut(QByteArrayView ipv4Table, QByteArrayView ipv6Table);

} // namespace tovik::Net
