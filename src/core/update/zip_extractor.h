#pragma once

#include <QString>

#include <cstdint>

namespace tovik::AppUpdate {

// The most bytes an update may unpack to, whatever its entries claim.
inline constexpr int64_t maxUnpackedBytes = 1'000'000'000;

// Unpacks a zip archive into `folder` (made with its parents; a failure there throws the
// system's text as tovik::Error). Entries are files, folders and links only; an absolute
// name, a ".." part, a device or other special file, a link that leads out of the folder,
// a name given twice or more than `maxBytes` unpacked refuse the whole archive, as does a
// damaged one (Failure::unzip with the reason). Modes keep only the permission bits, so
// setuid and setgid are dropped. Links are made last, so nothing is written through one.
void extractZip(const QString& archive, const QString& folder, int64_t maxBytes = maxUnpackedBytes);

// Unpacks the archive and returns the one "*.app" folder at its top. Throws
// Failure::unzip for a refused archive, Failure::notAnApp when there is no such folder,
// more than one, or one that is a file or a link.
QString unzip(const QString& archive, const QString& folder);

} // namespace tovik::AppUpdate
