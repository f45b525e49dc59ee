#pragma once

#include "core/providers/transcript.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// Language codes, untimed words and query encoding shared by the streaming engines.
namespace tovik::STTProviderKit {

// Three-letter language codes and the codes the engines report for them ("nob" is "nb").
const QHash<QString, QString>& iso3to1();

// Trimmed, lower-cased, "_" as "-", a known three-letter base shortened: " ENG_us" is
// "en-us". Absent for nothing, blank text or dashes alone.
std::optional<QString> normalizeLanguage(const std::optional<QString>& code);
// Normalised codes, the first of each kept, in first-seen order.
QStringList uniqueLanguages(const QStringList& codes);
// Adds `weight` to the count of `code`, which joins the end of the list when it is new.
void addCount(QList<std::pair<QString, int>>& counts, const QString& code, int weight);
// Codes by count, highest first; equal counts keep their order.
QStringList rankLanguages(const QList<std::pair<QString, int>>& counts);

// What `clean` makes of each term, in order, leaving out the terms it refuses (none) and
// later case-insensitive repeats; at most maxCount.
QStringList distinctTerms(const QStringList& terms, qsizetype maxCount,
                          const std::function<std::optional<QString>(const QString&)>& clean);

// The words of a text when the engine gives no timing: both times 0, the token as
// written kept as the punctuated form, confidences[i] for the i-th token (punctuation-only
// tokens are skipped but counted).
QList<TranscriptWord> untimedWords(const QString& text, const QList<std::optional<double>>& confidences = {});

// The characters a query name or value keeps as they are (RFC 3986 unreserved).
inline constexpr char queryAllowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
// Every other character written as the per-cent form of its UTF-8 bytes, upper-case hex.
QByteArray percentEncode(const QString& text);

} // namespace tovik::STTProviderKit
