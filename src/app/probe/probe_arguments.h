#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the screen probe reads from its command line and from the focused element, apart
// from the desktop it reads them on: pure text handling, safe from any thread.
namespace tovik::ProbeArguments {

// The value of the first occurrence of an option; absent when it is last with no value.
std::optional<QString> option(const QStringList& arguments, const QString& name);
// A process id in decimal, with an optional sign; absent for anything else or out of range.
std::optional<qint32> parsePid(const std::optional<QString>& value);
// The seconds to wait: the value when it is a finite number under a million, else `fallback`.
double delay(const std::optional<QString>& value, double fallback);
// Lower-case letters and digits with single "-" between them, none at either end.
QString slug(const QString& text);
// "~" and "~/..." in the home folder.
QString expandHome(const QString& path);
// The first `limit` code units, no surrogate pair cut in two.
QString cut(const QString& text, qsizetype limit);

} // namespace tovik::ProbeArguments
