#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

// Unicode helpers over ICU: locale-free case mapping, folding, user-perceived
// characters (grapheme clusters) and the character classes the text rules name.
namespace tovik::unicode {

// Full case mappings with no locale (ß upper-cases to SS, İ lower-cases to i̇).
QString lower(QStringView text);
QString upper(QStringView text);
// Full case folding, the form case-insensitive comparison uses.
QString foldCase(QStringView text);
// Canonical decomposition with the non-spacing marks removed, recomposed: «inglés» -> «ingles».
QString stripDiacritics(QStringView text);
// Normalization Form C: an "e" followed by a combining acute accent becomes one "é".
QString composed(QStringView text);

// Every UTF-16 unit below 0x80: the text is plain ASCII.
bool isAscii(QStringView text);
// A capital ASCII letter in lower case; every other unit as it is.
constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Code-point classes.
bool isLetter(char32_t c);             // general category L
bool isMark(char32_t c);               // general category M
bool isNumber(char32_t c);             // general category N
bool isDecimalDigit(char32_t c);       // general category Nd
bool isAlphanumeric(char32_t c);       // L, M or N
bool isPunctuation(char32_t c);        // general category P
bool isWhiteSpace(char32_t c);         // White_Space property, line breaks included
bool isHorizontalSpace(char32_t c);    // space separators (Zs) and the tab
bool isLineBreak(char32_t c);          // LF, VT, FF, CR, NEL, U+2028, U+2029
bool isUppercaseProperty(char32_t c);

// UTF-16 offsets of the grapheme-cluster boundaries, 0 and size() included.
QList<qsizetype> graphemeBoundaries(QStringView text);
qsizetype graphemeCount(QStringView text);
QStringView firstGrapheme(QStringView text);
QStringView lastGrapheme(QStringView text);
// The first `count` user-perceived characters of the text (all of it when shorter).
QStringView graphemePrefix(QStringView text, qsizetype count);

// Character tests on one user-perceived character, as the rules define them: a
// single scalar with the property, or a cased character that the opposite
// mapping changes and its own mapping leaves alone.
bool isCased(QStringView grapheme);
bool isUppercase(QStringView grapheme);
bool isLowercase(QStringView grapheme);
// Class tests of a character by its first scalar.
char32_t firstScalar(QStringView text);
char32_t lastScalar(QStringView text);

// The text with its first user-perceived character replaced by its upper- or
// lower-case form (which may be longer).
QString capitalizeFirst(QStringView text);
QString lowercaseFirst(QStringView text);

// Trimming by scalar class at both ends.
QStringView trimmed(QStringView text, const std::function<bool(char32_t)>& drop);
QString trimmedWhiteSpace(QStringView text);          // white space and line breaks
QString trimmedHorizontal(QStringView text);          // spaces and tabs only

// Splits at every scalar for which `separator` holds, dropping empty pieces.
QStringList splitWhere(QStringView text, const std::function<bool(char32_t)>& separator);

} // namespace tovik::unicode
