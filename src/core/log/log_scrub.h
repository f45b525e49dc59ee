#pragma once

#include <QString>

namespace tovik::LogScrub {

// How many user-perceived characters scrub() keeps.
inline constexpr int maxLength = 200;
// How much of a line the log scrubs and writes, in UTF-16 code units: scrubbing runs on the
// caller's thread, and no line is worth holding it up for long.
inline constexpr qsizetype maxLineLength = 8192;

// Makes diagnostic text safe to leave the machine: cuts SQL tails, replaces quoted text, JSON
// objects, secrets given as "name=value", e-mail addresses, web paths, paths that name the
// user, keys and tokens, card and telephone numbers (the table of scrub_rules.h), then
// shortens the result to maxLength characters plus "…". Pure; safe from any thread.
QString scrub(const QString& text);

// What the log writes, to its file and to the system log: the text cut to maxLineLength (at
// the start of the word the cut falls in, then "…") and scrubbed, without the short cut.
QString scrubWhole(const QString& text);

// The SQL cut and the rules alone, on the whole text however long: linear in its length.
QString applyRules(const QString& text);

// Replaces a leading folder that names the user by "~" ("/Users/<name>", "/home/<name>",
// "/var/home/<name>"), or its name by "[user]" ("/media/<name>", "/run/media/<name>").
QString homeless(const QString& text);

} // namespace tovik::LogScrub
