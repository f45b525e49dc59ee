#pragma once

#include "core/providers/transcript.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Deepgram's JSON records and the live transcript assembled from them. Keys are snake_case
// on the wire; every field is optional unless said otherwise, and unknown keys are ignored.
namespace tovik::deepgram {

struct WireWord {
    QString word; // required
    std::optional<QString> punctuatedWord;
    double start = 0; // required
    double end = 0;   // required
    std::optional<double> confidence;
    std::optional<QString> language;

    bool operator==(const WireWord&) const = default;
};

struct WireAlternative {
    std::optional<QString> transcript;
    std::optional<double> confidence;
    std::optional<QList<WireWord>> words;
    std::optional<QStringList> languages;

    bool operator==(const WireAlternative&) const = default;
};

struct WireChannel {
    std::optional<QList<WireAlternative>> alternatives;
    std::optional<QString> detectedLanguage;

    bool operator==(const WireChannel&) const = default;
};

// One "Results" message of the live stream.
struct Segment {
    // Seconds from the start of the audio.
    double start = 0;
    double duration = 0;
    bool isFinal = false;
    bool speechFinal = false;
    bool fromFinalize = false;
    QString transcript;
    QList<TranscriptWord> words;
    QStringList languages;

    bool operator==(const Segment&) const = default;
};

// One parsed live message.
struct Event {
    enum class Kind { results, metadata, error, other, utteranceEnd, speechStarted };
    Kind kind = Kind::other;
    Segment segment;                  // results
    std::optional<QString> requestID; // metadata
    std::optional<double> duration;   // metadata
    QString text;                     // error: its text; other: the message type

    bool operator==(const Event&) const = default;
};

// The live transcript so far: the final segments in order of their start, and the latest
// interim one, which never reaches the text.
struct Accumulator {
    QList<Segment> finals;
    std::optional<Segment> latestInterim;

    void ingest(const Segment& segment);
    QString text() const;
    QList<TranscriptWord> words() const;
    Transcript transcript(const QString& model, STTMode mode) const;

    bool operator==(const Accumulator&) const = default;
};

// Throws STTError::protocolError("Deepgram: unparseable message (…)") for a message that
// does not decode.
Event parseMessage(const QByteArray& message);
// Throws STTError::protocolError for a reply that does not decode or has no results.channels.
Transcript parseBatchResponse(const QByteArray& body, const QString& model);
QList<TranscriptWord> words(const std::optional<QList<WireWord>>& wire);
// Word languages by count (ties by first appearance), then the unseen non-empty fallbacks.
QStringList rankLanguages(const QList<TranscriptWord>& words, const QStringList& fallback);

} // namespace tovik::deepgram
