#pragma once

#include <QByteArray>
#include <QString>

namespace tovik {

// Replaces the file at `path` with `bytes`, readable and writable by the owner only. The
// bytes go to a temporary file that is created with mode 0600 in the same folder and then
// renamed over the old one, so the secret is never readable by others, not even for a
// moment, and a reader sees either the old file or the new one. Returns whether it worked.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

// Creates the file at `path`, which must not exist yet (a link planted at the name counts
// as existing), with mode 0600 whatever the umask, and writes `bytes` into it. A file that
// could not be written whole is removed again. Returns whether it worked.
bool writeNewPrivateFile(const QString& path, const QByteArray& bytes);

} // namespace tovik
