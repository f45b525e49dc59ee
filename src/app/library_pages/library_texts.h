#pragma once

#include <QString>
#include <QtGlobal>

// Texts and matching rules shared by the Dictionary and Snippets pages.
namespace tovik::LibraryTexts {

// "1 word" for one, else the number in the locale's grouping and the plural ("0 words").
QString count(qint64 n, const QString& singular, const QString& plural);
// The text between curly quotes, as every message naming a word or cue shows it.
QString quoted(const QString& text);
// Spaces and tabs (not line breaks) trimmed from both ends, as the search fields read.
QString trimmedQuery(const QString& query);
// The form a search compares: case folded and diacritics removed, so "cafe" finds "Café".
QString searchKey(const QString& text);

} // namespace tovik::LibraryTexts
