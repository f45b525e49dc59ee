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

// Copies a folder tree with its modes and links (never following them). Throws
// tovik::Error with the system's text.
void copyTree(const QString& from, const QString& to);

// The system's text for an error number.
QString systemText(int error);

} // namespace tovik::AppUpdate
