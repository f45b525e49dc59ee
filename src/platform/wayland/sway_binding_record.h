#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::platform::SwayBindingRecord {

// The bindings a running copy has added to sway, written down so that the next copy can take
// back what a crashed one left. The record's words are never sent to sway: each line is parsed
// as one of our own bindings and its unbind built from our words and the checked key alone.

// "<private runtime folder>/tovik-sway-bindings-<tag>", one record per compositor (a new sway
// starts with none of our bindings). Empty when the user has no private runtime folder: a
// shared one such as /tmp would let another user plant the record.
QString path(const QString& swaySocket);

// The record's bytes; none when it is missing or is not a small regular file of this user's
// that no one else may write (a link, a FIFO, a planted file are left unread, and logged).
std::optional<QByteArray> read(const QString& path);

// Replaces the record with these bindings (a 0600 file whatever the umask); false, logged,
// when it could not.
bool write(const QString& path, const QStringList& binds);

// The unbind for one of our bindings ("bindsym [--no-repeat] [--release] <key> nop tovik-<word>");
// none for anything else, or for a key with other characters than letters, digits, '+' and '_'.
std::optional<QString> unbindOf(QStringView bind);
// The unbinds of a record's lines that are bindings of ours, each once; other lines are skipped.
QStringList unbindsOf(const QByteArray& record);

} // namespace tovik::platform::SwayBindingRecord
