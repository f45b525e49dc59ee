#pragma once

#include "core/update/update_keys.h"
#include "core/update/verification.h"

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <optional>

namespace tovik::AppUpdate {

// Lets a developer build run the whole update path against a local server. Honoured only
// by a build without the release key whose own copy carries no release signature, and
// only for a manifest on this machine (127.0.0.1, ::1 or localhost): a released copy can
// never be pointed elsewhere. No override skips the signing key's signature.
struct TestOverrides {
    std::optional<QUrl> manifest;   // TOVIK_UPDATE_MANIFEST
    std::optional<QString> cache;   // TOVIK_UPDATE_CACHE: a folder for update work
    std::optional<QString> report;  // TOVIK_UPDATE_REPORT: the self-test's report file
    std::optional<double> quitLimit; // TOVIK_UPDATE_QUIT_LIMIT: seconds the quit waits
    bool allowUnnotarized = false;  // TOVIK_UPDATE_ALLOW_UNNOTARIZED=1: no release signature needed

    TestOverrides() = default;
    TestOverrides(const QProcessEnvironment& environment, const Notarization& runningCopy, const Keys& keys);

    bool operator==(const TestOverrides&) const = default;
};

// Why this copy must not update itself, or none.
std::optional<QString> selfUpdateBlocker(const Notarization& runningCopy, const TestOverrides& overrides,
                                         const QString& bundle);

// Where a distribution's package manager installs programs: such a copy is updated by it.
bool isPackageManaged(const QString& bundle);

} // namespace tovik::AppUpdate
