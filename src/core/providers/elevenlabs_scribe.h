#pragma once

#include "core/providers/stt_options.h"
#include "core/providers/transcript.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

// ElevenLabs' Scribe speech-to-text as the program speaks it: the realtime address, key
// terms, the realtime messages as events, the committed segments of one session on the
// session's time line, and the batch answer. Pure; keys are snake_case on the wire.
namespace tovik::ElevenLabsScribe {

inline const QString realtimePath = QStringLiteral("/v1/speech-to-text/realtime");
inline const QString batchPath = QStringLiteral("/v1/speech-to-text");

const QSet<int>& supportedPCMRates();
// < > { } [ ] and backslash.
const QSet<char32_t>& forbiddenKeytermScalars();
const QSet<QString>& errorMessageTypes();

// "https" and "/v1/speech-to-text" on the ElevenLabs host (a setting).
QUrl batchEndpoint();

// One entry of a word list as the service sends it.
struct ScribeWord {
    QString text;
    std::optional<double> start;
    std::optional<double> end;
    std::optional<QString> type; // "word"; anything else (such as "audio_event") is no word
    std::optional<double> logprob;
    std::optional<QString> speakerId; // read and not used

    bool operator==(const ScribeWord&) const = default;
};

struct RealtimeEvent {
    enum class Kind { sessionStarted, partial, committed, committedWithTimestamps, warning, error, other };
    Kind kind = Kind::other;
    // sessionStarted: the session id; partial, committed, committedWithTimestamps: the text;
    // warning: the warning; error: the message; other: the message type.
    QString text;
    std::optional<QString> language; // committedWithTimestamps
    QList<ScribeWord> words;         // committedWithTimestamps
    QString type;                    // error: the message type

    bool operator==(const RealtimeEvent&) const = default;
};

// One committed stretch of audio; the plain and the timestamped answer of one commit meet here.
struct Segment {
    QString text;
    std::optional<QList<ScribeWord>> words;
    std::optional<QString> language;
    bool hasPlain = false;
    bool hasTimestamps = false;

    bool operator==(const Segment&) const = default;
};

// The results of one realtime session.
struct Accumulator {
    QList<Segment> segments;
    QString latestPartial; // kept, never part of the transcript

    void apply(const RealtimeEvent& event);
    // segmentStarts[i]: seconds of audio sent when segment i began.
    Transcript transcript(const QString& model, const QList<double>& segmentStarts) const;

    bool operator==(const Accumulator&) const = default;
};

// The query of the realtime address, in order.
QList<std::pair<QString, QString>> realtimeQueryItems(const QString& model, const STTOptions& options,
                                                      bool languageHints);
QUrl realtimeURL(const QString& model, const STTOptions& options, bool languageHints);

// Forbidden characters removed, white space runs made one space, blank, too long (in
// user-perceived characters) or too wordy terms dropped, later case-insensitive repeats
// dropped; at most maxCount.
QStringList sanitizeKeyterms(const QStringList& terms, int maxCount, int maxChars, int maxWords);

// None for a message that does not decode.
std::optional<RealtimeEvent> parseRealtimeEvent(const QByteArray& data);

// Non-word entries and punctuation-only words skipped; confidence from logprob.
QList<TranscriptWord> transcriptWords(const QList<ScribeWord>& words, double offset);
// segmentStart when the segment's word times restart at the segment, else 0.
double segmentOffsetToApply(const QList<ScribeWord>& words, double segmentStart, double previousEnd);

// Throws STTError::protocolError for an unreadable answer or one without text.
Transcript parseBatchResponse(const QByteArray& data, const QString& model);

} // namespace tovik::ElevenLabsScribe
