#pragma once

#include <QString>

namespace tovik::AppUpdate {

// The SHA-256 of a file as 64 lower-case hex digits, read in 1 MiB pieces so that a large
// archive never sits in memory. Throws tovik::Error with the system's text when the file
// cannot be opened or read.
QString sha256(const QString& path);

} // namespace tovik::AppUpdate
