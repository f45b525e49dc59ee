#pragma once

#include <QString>

namespace tovik::UserFolders {

// The XDG base folders of the current user, read from the environment on every call.
// A relative or empty XDG value is ignored, as the XDG rules ask.
QString home();
QString dataHome();  // $XDG_DATA_HOME, else ~/.local/share
QString stateHome(); // $XDG_STATE_HOME, else ~/.local/state

// Creates `path` (and its missing parents) with the given mode for the last folder;
// an existing folder is left as it is. Returns whether the folder exists afterwards.
bool makeFolder(const QString& path, unsigned mode);

} // namespace tovik::UserFolders
