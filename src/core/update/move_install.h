#pragma once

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

// Copies `source` beside `destination` and exchanges the two, so that a complete copy lies
// at the destination at every moment; the replaced copy goes to the trash afterwards (never
// before). A destination with a newer build is kept. Throws tovik::Error.
Outcome install(const QString& source, const QString& destination);

} // namespace tovik::MoveInstall
