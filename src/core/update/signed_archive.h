#pragma once

#include "core/update/update_keys.h"

#include <QString>

#include <cstdint>

namespace tovik::AppUpdate {

// Checks what is signed inside a release archive before anything of it is written: the
// signing key's signature over the file list of its one "*.app" folder, the identifier and
// build that list names, and the release key's signature when it is required (with the
// failures and texts of verify()). Returns the most bytes the archive may then unpack to:
// the signed files and link texts and the signature files themselves, or maxUnpackedBytes
// for a list of the older form, which gives no sizes.
int64_t checkArchive(const QString& archive, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild,
                     const Keys& keys, bool requireNotarized);

} // namespace tovik::AppUpdate
