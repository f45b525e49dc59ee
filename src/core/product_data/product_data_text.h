#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The product-data limits and the pure text functions used while making samples and
// tallies. Lengths are user-perceived characters (grapheme clusters). Thread-safe.
namespace tovik::ProductData {

inline constexpr qsizetype maxSampleChars = 4000;
inline constexpr qsizetype maxContextWords = 2000;
inline constexpr qsizetype maxContextChars = 16000;
inline constexpr int maxSamplesPerDay = 150;
inline constexpr qint64 maxCharsPerDay = 300000;
inline constexpr qint64 maxContextCharsPerDay = 300000;
inline constexpr int maxQueuedSamples = 300;
inline constexpr int samplesPerBatch = 50;

// The insights' kind of app (InsightsEngine::appKinds) of "<app name> <bundle id>":
// "Messages", "Email", "Docs & notes", "AI & code" or "Other".
QString category(const std::optional<QString>& app, const std::optional<QString>& bundleID);

// Words of five characters or more, folded to lower case without accents, in text order.
QStringList distinctiveWords(const QString& text);

struct Excerpt {
    QString text;
    bool cut = false;
    bool operator==(const Excerpt&) const = default;
};
// At most maxWords words of whole lines around the line that shares most distinctive
// words with the near texts; the whole text when it fits.
Excerpt excerpt(const QString& text, const QList<std::optional<QString>>& near, qsizetype maxWords);

// Whether a command's result drew on its context; none when there is no result.
std::optional<bool> contextUsed(const QString& context, const std::optional<QString>& result,
                                const std::optional<QString>& instruction);

// The short kind of an error text ("timeout", "offline", "http_503", "no_key", ...).
QString errorKind(const QString& text);

// The local calendar day of a date, "yyyy-MM-dd".
QString dayString(const QDateTime& date);

// Helpers the product-data records share.
qsizetype characters(const QString& text);
QString prefix(const QString& text, qsizetype characters);
// Maximal runs of characters that are not white space.
qsizetype wordCount(const QString& text);
// Empty, or only white space, line breaks and invisible joiners.
bool blank(const QString& text);
// To the nearest integer, halves away from zero.
qint64 rounded(double value);

} // namespace tovik::ProductData
