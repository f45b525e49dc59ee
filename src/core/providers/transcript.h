#pragma once

#include "core/providers/stt_mode.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// One timed word. Times are seconds from the start of the audio sent to the engine.
struct TranscriptWord {
    QString text;
    // The word with the engine's punctuation and capitals, when it gives one.
    std::optional<QString> punctuated;
    double start = 0;
    double end = 0;
    // 0 to 1, when reported.
    std::optional<double> confidence;
    std::optional<QString> language;

    bool operator==(const TranscriptWord&) const = default;
};

// What every engine returns.
struct Transcript {
    QString text;
    // In spoken order; empty when the engine reports no timing.
    QList<TranscriptWord> words;
    // Language codes, the most used first.
    QStringList languages;
    // The vendor in lower case ("deepgram", "apple").
    QString provider;
    QString model;
    STTMode mode = STTMode::batch;

    static Transcript empty(const QString& provider, const QString& model, STTMode mode);

    bool operator==(const Transcript&) const = default;
};

// The keys are the field names; an absent optional is left out and reads back as absent.
// Writing gives nothing when a number is not finite, since JSON cannot hold it.
std::optional<QJsonObject> toJson(const TranscriptWord& word);
std::optional<TranscriptWord> transcriptWordFromJson(const QJsonObject& object);

// All six keys are written and required; "mode" must be "streaming" or "batch".
std::optional<QJsonObject> toJson(const Transcript& transcript);
std::optional<Transcript> transcriptFromJson(const QJsonObject& object);

// The stored form of a dictation's words: a JSON array of word objects as UTF-8 text.
// Encoding gives nothing for a word that cannot be written; decoding gives nothing for
// text that is not such an array as a whole.
std::optional<QByteArray> encodeTranscriptWords(const QList<TranscriptWord>& words);
std::optional<QList<TranscriptWord>> decodeTranscriptWords(const QByteArray& json);

} // namespace tovik
