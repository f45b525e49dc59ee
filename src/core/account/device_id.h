#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The computer's identifier for the backend: a one-way hash of the machine id with the
// program's own prefix, so the backend recognises a computer it has seen without ever
// learning the machine id itself.
namespace tovik::DeviceID {

// 64 lower-case hexadecimal characters; the same text on every read on this computer.
QString hash();

// What is hashed: the 16-character prefix, then the machine id, or "unknown-" and the host
// name ("mac" without one) when no machine id can be read.
QByteArray hashInput(const std::optional<QString>& machineID, const std::optional<QString>& hostName);
// hash() over the given sources.
QString hash(const std::optional<QString>& machineID, const std::optional<QString>& hostName);

// The machine id of /etc/machine-id (or D-Bus's copy), without its line break; none when
// neither can be read or both are empty.
std::optional<QString> machineID();

} // namespace tovik::DeviceID
