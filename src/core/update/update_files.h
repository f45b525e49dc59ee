#pragma once

#include <QString>

#include <optional>

// File work of the update steps.
namespace tovik::AppUpdate {

// A new, empty folder "<prefix>XXXXXX" in an existing parent that only this user can
// enter (mkdtemp, 0700). Throws Failure::download "no folder for it in <parent> (<reason>)".
QString makePrivateFolder(const QString& parent, const QString& prefix);

// Whether the item itself (a final link is not followed) is a folder.
bool isFolder(const QString& path);

// The text of a symbolic link, or none when it cannot be read.
std::optional<QString> readLink(const QString& path);

// Removes a file, link or whole folder; errors are ignored.
void remove(const QString& path);

// The mode an item of an installed copy gets, whatever it had: 0755 for a folder and for a
// file its owner may run, 0644 for every other file. Nothing of a copy is writable by
// anyone but its owner, and no mode bit of an archive or a download folder is kept.
unsigned installedMode(unsigned mode, bool folder);

// Whether a link's text keeps it inside its folder tree: not empty, not absolute and no
// ".." part (even one that a longer path would bring back, so chained links never climb).
bool linkStaysInside(const QString& target);

// Copies a folder tree with its links (never following them), giving every item its
// installedMode. Throws tovik::Error with the system's text.
void copyTree(const QString& from, const QString& to);

// The system's text for an error number.
QString systemText(int error);

} // namespace tovik::AppUpdate
