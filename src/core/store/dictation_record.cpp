#include "core/store/dictation_record.h"

#include <QJsonDocument>

namespace tovik {

DictationRecord::DictationRecord(QDateTime createdAt, double audioDuration, bool speechDetected)
    : createdAt(std::move(createdAt))
    , audioDuration(audioDuration)
    , speechDetected(speechDetected)
{
}

QList<TranscriptWord> DictationRecord::words() const
{
    if (!rawWordsJSON)
        return {};
    return decodeTranscriptWords(rawWordsJSON->toUtf8()).value_or(QList<TranscriptWord>{});
}

void DictationRecord::setWords(const QList<TranscriptWord>& words)
{
    const auto json = encodeTranscriptWords(words);
    if (!json) {
        rawWordsJSON.reset();
        return;
    }
    rawWordsJSON = QString::fromUtf8(*json);
}

std::optional<VoiceStats> DictationRecord::voice() const
{
    // The quick reader takes the compact form we write; anything else goes to the JSON parser.
    return voiceJSON ? voiceStatsFromText(*voiceJSON) : std::nullopt;
}

void DictationRecord::setVoice(const std::optional<VoiceStats>& voice)
{
    const auto object = voice ? toJson(*voice) : std::nullopt;
    if (!object) {
        voiceJSON.reset();
        return;
    }
    voiceJSON = QString::fromUtf8(QJsonDocument(*object).toJson(QJsonDocument::Compact));
}

} // namespace tovik
