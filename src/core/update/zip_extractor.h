#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tovik::AppUpdate {

// The most bytes an update may unpack to, whatever its entries claim.
inline constexpr int64_t maxUnpackedBytes = 1'000'000'000;

// Unpacks a zip archive into `folder` (made with its parents; a failure there throws the
// system's text as tovik::Error). Entries are files, folders and links only; an absolute
// name, a ".." part, a device or other special file, a link whose text is absolute or has
// a ".." part, a name given twice or more than `maxBytes` unpacked refuse the whole
// archive, as does a damaged one (Failure::unzip with the reason). Every item gets its
// installedMode: of the archive's modes only the owner's execute bit counts. Links are
// made last, so nothing is written through one.
void extractZip(const QString& archive, const QString& folder, int64_t maxBytes = maxUnpackedBytes);

// Unpacks the archive (at most `maxBytes`) and returns the one "*.app" folder at its top.
// Throws Failure::unzip for a refused archive, Failure::notAnApp when there is no such
// folder, more than one, or one that is a file or a link.
QString unzip(const QString& archive, const QString& folder, int64_t maxBytes = maxUnpackedBytes);

// The names of the archive's entries, read from its directory alone (without a trailing
// "/"). Throws Failure::unzip for a damaged archive or a name extractZip refuses.
QStringList zipEntryNames(const QString& archive);

// The content of the file entry `name`, read into memory without writing anything; none
// when the archive has no file of that name. Throws Failure::unzip as extractZip does, and
// for an entry of more than `maxBytes`.
std::optional<QByteArray> readZipEntry(const QString& archive, const QString& name, int64_t maxBytes);

} // namespace tovik::AppUpdate
