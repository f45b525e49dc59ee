#pragma once

#include "core/update/update_keys.h"

#include <QString>

// Moving a copy started from a download folder into the user's applications folder.
namespace tovik::MoveInstall {

// Whether the program at `bundle` should offer to move: it runs from a Downloads or
// Desktop folder, and not from an applications folder.
bool needed(const QString& bundle, const QString& home);

enum class Outcome {
    installed,   // the copy now lies at the destination
    keptNewer,   // the destination holds a newer build, which stays
};

// Copies `source` beside `destination`, verifies the copy (AppUpdate::verifyCopy with the
// identifier and keys) and exchanges the two, so that a complete copy lies at the
// destination at every moment; the replaced copy goes to the trash afterwards (never
// before). A destination with a newer build is kept. Throws tovik::Error (a refused copy:
// AppUpdate::Failure), leaving the destination as it was.
Outcome install(const QString& source, const QString& destination, const QString& bundleID, const AppUpdate::Keys& keys);

} // namespace tovik::MoveInstall
