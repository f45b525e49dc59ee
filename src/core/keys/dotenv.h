#pragma once

#include <QMap>
#include <QString>

namespace tovik {

// Reads dotenv text: one "NAME=value" per line, "#" comments, an optional leading "export ",
// one pair of matching outer quotes removed from a value; no escapes, no inline comments,
// no expansion. The last line of a name wins.
QMap<QString, QString> parseDotenv(const QString& text);
// The same for a UTF-8 file; a missing or unreadable file gives no entries.
QMap<QString, QString> parseDotenvFile(const QString& path);

} // namespace tovik
