#pragma once

#include <QString>

namespace tovik::LogScrub {

// How many user-perceived characters scrub() keeps.
inline constexpr int maxLength = 200;

// Makes diagnostic text safe to leave the machine: cuts SQL tails, replaces quoted text,
// JSON objects, e-mail addresses, web paths, home-folder and file paths and long tokens,
// then shortens the result to maxLength characters plus "…". Pure; safe from any thread.
QString scrub(const QString& text);

// The same without the cut: what the log writes, to its file and to the system log.
QString scrubWhole(const QString& text);

// Replaces a home-folder path at the very start ("/Users/<name>" or "/home/<name>") by "~".
QString homeless(const QString& text);

} // namespace tovik::LogScrub
