#pragma once

#include <QString>

#include <optional>

namespace tovik::UserFolders {

// The XDG base folders of the current user, read from the environment on every call.
// A relative or empty XDG value is ignored, as the XDG rules ask.
QString home();
QString dataHome();  // $XDG_DATA_HOME, else ~/.local/share
QString stateHome(); // $XDG_STATE_HOME, else ~/.local/state
QString cacheHome(); // $XDG_CACHE_HOME, else ~/.cache
// $XDG_RUNTIME_DIR (the session's private folder), else <cacheHome>/tovik-runtime: a
// folder in the user's own home, which no other user can have made first.
QString runtimeHome();

// Creates `path` (and its missing parents) with the given mode for the last folder;
// an existing folder is left as it is. Returns whether the folder exists afterwards.
bool makeFolder(const QString& path, unsigned mode);

// Creates `path` and every missing folder above it readable by the owner only (0700,
// whatever the umask); an existing folder is left as it is. Returns whether it exists.
bool makePrivateFolder(const QString& path);

// Takes group and other access away from an existing folder; returns its mode before
// when it had to be narrowed, none when it was private already, missing or not ours.
std::optional<unsigned> narrowFolder(const QString& path);

} // namespace tovik::UserFolders
