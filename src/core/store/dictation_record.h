#pragma once

#include "core/pipeline/voice_stats.h"
#include "core/providers/transcript.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One finished dictation as the history keeps it; one row of the table "dictation".
// Field names are the column names. Latencies are seconds.
struct DictationRecord {
    static constexpr const char* databaseTableName = "dictation";

    DictationRecord() = default;
    // A new record, not inserted yet: every optional field absent.
    DictationRecord(QDateTime createdAt, double audioDuration, bool speechDetected);

    std::optional<qint64> id; // absent until inserted
    QDateTime createdAt;
    std::optional<QString> mode; // "hold" or "handsFree"
    std::optional<QString> appBundleID;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    std::optional<QString> inputDevice;
    double audioDuration = 0; // seconds of recorded audio
    bool speechDetected = false;
    std::optional<QString> sttProvider;
    std::optional<QString> sttModel;
    std::optional<QString> sttMode; // "streaming" or "batch"
    std::optional<QString> rawText;
    std::optional<QString> rawWordsJSON; // the transcript's timed words, see words()
    std::optional<QString> languages; // language codes joined with ","
    std::optional<QString> cleanupPath;
    std::optional<QString> cleanupProvider;
    std::optional<QString> cleanupModel;
    std::optional<QString> promptVersion;
    std::optional<QString> cleanedText;
    std::optional<QString> insertedText;
    std::optional<QString> insertionMode; // "pasted", "pasted-unverified", "copied" or "failed"; where the
                                          // text is typed: "typed", "typed-unverified" or "kept"
    std::optional<double> latMicReady;
    std::optional<double> latSTTConnect;
    std::optional<double> latSTTFinal;
    std::optional<double> latCleanup;
    std::optional<double> latInserted;
    std::optional<qint64> llmInputTokens;
    std::optional<qint64> llmCachedTokens;
    std::optional<qint64> llmOutputTokens;
    std::optional<QString> audioPath; // absolute path of the kept WAV file
    std::optional<QString> error;
    std::optional<QString> voiceJSON; // see voice()

    // The decoded word list; empty when rawWordsJSON is absent or is no such list.
    // Decodes on every call: keep the result when it is needed twice.
    QList<TranscriptWord> words() const;
    // Stores the words as compact JSON ("[]" for none); absent when they cannot be encoded.
    void setWords(const QList<TranscriptWord>& words);

    // The decoded statistics; absent when voiceJSON is absent or does not decode.
    std::optional<VoiceStats> voice() const;
    // Stores the statistics as JSON; absent clears it, and so does a failed encoding.
    void setVoice(const std::optional<VoiceStats>& voice);

    bool operator==(const DictationRecord&) const = default;
};

} // namespace tovik
