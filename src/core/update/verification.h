#pragma once

#include "core/update/file_list.h"
#include "core/update/update_keys.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <cstdint>

namespace tovik::AppUpdate {

// The release key's verdict on a folder: its second signature over the file list.
struct Notarization {
    enum class Kind { notarized, notNotarized, unknown };
    Kind kind = Kind::unknown;
    QString detail; // why not, for notNotarized and unknown

    static Notarization notarized() { return {Kind::notarized, {}}; }
    static Notarization notNotarized(QString detail) { return {Kind::notNotarized, std::move(detail)}; }
    static Notarization unknown(QString detail) { return {Kind::unknown, std::move(detail)}; }

    // "notarized", "notNotarized(\"…\")", "unknown(\"…\")".
    QString text() const;
    bool operator==(const Notarization&) const = default;
};

// Links that lead out of the folder: an absolute target or any ".." part fails
// (Failure::signature "<path> links outside the app"); an unreadable one counts as "/".
void checkLinks(const QString& app);

// The signing key's signature over the file list, and every file, link and folder of the
// folder against the list (nothing changed, missing or added). Returns the signed list.
FileList checkSignature(const QString& app, const Keys& keys);

// The list when `signatureFile` (a signature file's bytes) is the signing key's over the
// bytes `list`: Failure::signature (also for a missing list or signature file), or
// Failure::notAnApp when the signed bytes are no list.
FileList signedList(const std::optional<QByteArray>& list, const std::optional<QByteArray>& signatureFile, const Keys& keys);

// The release key's verdict on `list` with the bytes of its release signature file (none
// when there is no such file).
Notarization notarization(const QByteArray& list, const std::optional<QByteArray>& releaseSignatureFile, const Keys& keys);

// The signed identifier and build: Failure::wrongApp, or Failure::notNewer when the build
// is not the announced one or not above the running one.
void checkInfo(const FileList& list, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild);

Notarization notarization(const QString& app, const Keys& keys);
void checkNotarized(const QString& app, const Keys& keys);

// A whole copy as it lies, of any build (a copy moved into the install folder): its links,
// the signing key's signature over every file, its identifier, and the release key's
// signature whenever this build carries that key.
void verifyCopy(const QString& app, const QString& bundleID, const Keys& keys);

// All of the above in order, stopping at the first failure; the release key's signature
// only when it is required.
void verify(const QString& app, const QString& bundleID, int64_t expectedBuild, int64_t currentBuild, const Keys& keys,
            bool requireNotarized);

} // namespace tovik::AppUpdate
