#pragma once

#include "core/providers/openai_transcribe_words.h"
#include "core/providers/stt_options.h"
#include "core/providers/transcript.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// OpenAI's transcription wire formats shared by the realtime stream and the batch request:
// endpoints, prompt, key words and language hints, the "session.update" message, the
// realtime events with their accumulation, and the batch answer. Pure.
namespace tovik::OpenAITranscribeAPI {

inline const QString batchPath = QStringLiteral("/v1/audio/transcriptions");
inline const QString realtimePath = QStringLiteral("/v1/realtime");

// "/v1/audio/transcriptions" on the OpenAI host (a setting).
QUrl batchURL();
// "/v1/realtime?intent=transcription" on the OpenAI realtime host (a setting).
QUrl realtimeURL();

// Prefix tests on the model name.
bool takesKeywordList(const QString& model); // "gpt-transcribe", "gpt-live-transcribe"
bool supportsLogprobs(const QString& model);

// Normalised codes reduced to their base, except Chinese, which keeps script and region.
QStringList languageHints(const QStringList& languages);
// "<", ">" and line breaks removed, white space runs made one space, blank or longer than
// 100 characters dropped, later case-insensitive repeats dropped; at most 100.
QStringList sanitizeKeywords(const QStringList& words);
// The style sample, then for most models a "Terms:" list, within 600 characters.
std::optional<QString> buildPrompt(const QString& model, const QStringList& keyterms,
                                   const std::optional<QString>& stylePrompt);
// The compact JSON (sorted keys) of the message that configures a transcription session;
// empty when it cannot be written.
QString sessionUpdateMessage(const QString& model, const STTOptions& options,
                             const std::optional<QString>& stylePrompt);

struct RealtimeEvent {
    enum class Kind { committed, delta, completed, failed, error, other, sessionCreated, sessionUpdated, cleared };
    Kind kind = Kind::other;
    QString itemId;
    std::optional<QString> previousItemId; // committed
    // delta: the delta; completed: the transcript; failed, error: the message; other: the type.
    QString text;
    QStringList languages;                           // completed
    std::optional<QList<TokenLogprob>> logprobs;     // completed
    std::optional<QString> code;                     // failed, error
    std::optional<QString> eventId;                  // error

    bool operator==(const RealtimeEvent&) const = default;
};

// None for a message that does not decode.
std::optional<RealtimeEvent> parseRealtimeEvent(const QByteArray& data);

// The items of one realtime session, in the order first seen.
struct RealtimeAccumulator {
    QStringList order;
    QHash<QString, QString> texts;
    QHash<QString, QStringList> itemLanguages;
    QHash<QString, QList<TokenLogprob>> itemLogprobs;
    QHash<QString, QString> failures;
    QHash<QString, QString> partials;
    bool cleared = false;

    void apply(const RealtimeEvent& event);
    // Items with neither a text nor a failure.
    QStringList pending() const;
    // Items were seen and none has a text.
    bool allFailed() const;
    Transcript transcript(const QString& model) const;

    bool operator==(const RealtimeAccumulator&) const = default;
};

// The body of a successful batch answer; throws STTError::protocolError.
Transcript parseBatchResponse(const QByteArray& data, const QString& model);

} // namespace tovik::OpenAITranscribeAPI
