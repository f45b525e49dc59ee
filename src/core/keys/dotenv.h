#pragma once

#include <QMap>
#include <QString>

namespace tovik {

// Reads dotenv text: one "NAME=value" per line, "#" comments, an optional leading "export ",
// one pair of matching outer quotes removed from a value; no escapes, no inline comments,
// no expansion. The last line of a name wins.
QMap<QString, QString> parseDotenv(const QString& text);
// Dotenv text that parseDotenv() reads back as exactly these entries, one line each in
// name order: a value that reading would change (outer quotes, blanks at either end) is
// quoted, and a name that would not read back as itself ("export X", "#x") gets the
// "export " prefix. An entry no line can carry (a line break inside, a name holding "=")
// is left out and named in `dropped`.
QString formatDotenv(const QMap<QString, QString>& entries, QStringList* dropped = nullptr);
// The same for a UTF-8 file; a missing or unreadable file gives no entries.
QMap<QString, QString> parseDotenvFile(const QString& path);

} // namespace tovik
