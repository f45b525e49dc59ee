#pragma once

#include "core/providers/stt_options.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <utility>

// The pure pieces of AssemblyAI's live request: key terms, the JSON array text, the query
// encoding and the live address.
namespace tovik::assemblyai {

namespace Models {
inline const QString universal36Pro = QStringLiteral("universal-3-6-pro");
inline const QString universal35Pro = QStringLiteral("universal-3-5-pro");
inline const QString universalStreamingMultilingual = QStringLiteral("universal-streaming-multilingual");
inline const QString universalStreamingEnglish = QStringLiteral("universal-streaming-english");
inline const QString universal2 = QStringLiteral("universal-2");
} // namespace Models

inline const QString streamingPath = QStringLiteral("/v3/ws");
inline constexpr int maxStreamingKeyterms = 100;
inline constexpr int maxStreamingKeytermLength = 50; // user-perceived characters

// The characters the query keeps as they are.
inline constexpr char unreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// White space runs made one space, blanks dropped, later case-insensitive repeats dropped
// (the first spelling wins).
QStringList cleanTerms(const QStringList& terms);
// Cleaned, longer than 50 characters dropped, at most 100.
QStringList limitStreamingKeyterms(const QStringList& terms);
// A compact JSON array of strings with "/" unescaped and non-ASCII characters as they are.
QString jsonArray(const QStringList& items);
// key=value pairs joined with "&", both percent-encoded outside `unreserved`.
QString encodeQuery(const QList<std::pair<QString, QString>>& pairs);
// The query pairs of the live address, in order.
QList<std::pair<QString, QString>> streamingQuery(const QString& model, const STTOptions& options);
// The live address on the streaming host (a setting) with the path "/v3/ws".
QUrl streamingURL(const QString& model, const STTOptions& options);

} // namespace tovik::assemblyai
