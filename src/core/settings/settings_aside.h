#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A settings file that cannot be read (a hand edit with a typo) is copied aside before the
// program goes on without it, so that what it held is never lost: "<file>.unreadable-<date>"
// in the same folder, private like the settings.
namespace tovik::SettingsAside {

// Keeps the bytes of the unreadable file at path aside, unless a copy of the same bytes is
// there already; the copy's path, or none (logged) when it could not be written.
std::optional<QString> keep(const QString& path, const QByteArray& bytes);

// Keeps aside a file at path that was not read at all (SettingsFile::Contents::refused):
// a regular file is copied aside without being held in memory, anything else (a FIFO)
// is renamed aside, freeing the path. The copy's path, or none (logged) on failure.
std::optional<QString> keepUnread(const QString& path);

// The copies kept of the settings file at path in this run (found or made), oldest first.
QStringList copiesOf(const QString& path);

} // namespace tovik::SettingsAside
