#include "core/providers/transcript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace tovik {

namespace {

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, bool& ok)
{
    const auto value = object.value(key);
    if (value.isUndefined())
        return std::nullopt;
    if (!value.isString())
        ok = false;
    return value.toString();
}

std::optional<QJsonArray> wordsToJson(const QList<TranscriptWord>& words)
{
    QJsonArray array;
    for (const auto& word : words) {
        auto object = toJson(word);
        if (!object)
            return std::nullopt;
        array.append(*object);
    }
    return array;
}

std::optional<QList<TranscriptWord>> wordsFromJson(const QJsonArray& array)
{
    QList<TranscriptWord> words;
    words.reserve(array.size());
    for (const auto& value : array) {
        if (!value.isObject())
            return std::nullopt;
        auto word = transcriptWordFromJson(value.toObject());
        if (!word)
            return std::nullopt;
        words.append(std::move(*word));
    }
    return words;
}

} // namespace

Transcript Transcript::empty(const QString& provider, const QString& model, STTMode mode)
{
    return Transcript{{}, {}, {}, provider, model, mode};
}

std::optional<QJsonObject> toJson(const TranscriptWord& word)
{
    if (!std::isfinite(word.start) || !std::isfinite(word.end)
        || (word.confidence && !std::isfinite(*word.confidence)))
        return std::nullopt;
    QJsonObject object{
        {QStringLiteral("text"), word.text},
        {QStringLiteral("start"), word.start},
        {QStringLiteral("end"), word.end},
    };
    if (word.punctuated)
        object.insert(QStringLiteral("punctuated"), *word.punctuated);
    if (word.confidence)
        object.insert(QStringLiteral("confidence"), *word.confidence);
    if (word.language)
        object.insert(QStringLiteral("language"), *word.language);
    return object;
}

std::optional<TranscriptWord> transcriptWordFromJson(const QJsonObject& object)
{
    const auto text = object.value(QStringLiteral("text"));
    const auto start = object.value(QStringLiteral("start"));
    const auto end = object.value(QStringLiteral("end"));
    if (!text.isString() || !start.isDouble() || !end.isDouble())
        return std::nullopt;
    bool ok = true;
    TranscriptWord word{text.toString(), optionalString(object, QStringLiteral("punctuated"), ok),
                        start.toDouble(), end.toDouble(), std::nullopt,
                        optionalString(object, QStringLiteral("language"), ok)};
    const auto confidence = object.value(QStringLiteral("confidence"));
    if (!confidence.isUndefined()) {
        if (!confidence.isDouble())
            return std::nullopt;
        word.confidence = confidence.toDouble();
    }
    if (!ok)
        return std::nullopt;
    return word;
}

std::optional<QJsonObject> toJson(const Transcript& transcript)
{
    const auto words = wordsToJson(transcript.words);
    if (!words)
        return std::nullopt;
    return QJsonObject{
        {QStringLiteral("text"), transcript.text},
        {QStringLiteral("words"), *words},
        {QStringLiteral("languages"), QJsonArray::fromStringList(transcript.languages)},
        {QStringLiteral("provider"), transcript.provider},
        {QStringLiteral("model"), transcript.model},
        {QStringLiteral("mode"), toString(transcript.mode)},
    };
}

std::optional<Transcript> transcriptFromJson(const QJsonObject& object)
{
    const auto text = object.value(QStringLiteral("text"));
    const auto words = object.value(QStringLiteral("words"));
    const auto languages = object.value(QStringLiteral("languages"));
    const auto provider = object.value(QStringLiteral("provider"));
    const auto model = object.value(QStringLiteral("model"));
    const auto mode = sttModeFromString(object.value(QStringLiteral("mode")).toString());
    if (!text.isString() || !words.isArray() || !languages.isArray() || !provider.isString()
        || !model.isString() || !object.value(QStringLiteral("mode")).isString() || !mode)
        return std::nullopt;
    auto decodedWords = wordsFromJson(words.toArray());
    if (!decodedWords)
        return std::nullopt;
    QStringList codes;
    for (const auto& code : languages.toArray()) {
        if (!code.isString())
            return std::nullopt;
        codes.append(code.toString());
    }
    return Transcript{text.toString(), std::move(*decodedWords), codes, provider.toString(), model.toString(), *mode};
}

std::optional<QByteArray> encodeTranscriptWords(const QList<TranscriptWord>& words)
{
    const auto array = wordsToJson(words);
    if (!array)
        return std::nullopt;
    return QJsonDocument(*array).toJson(QJsonDocument::Compact);
}

std::optional<QList<TranscriptWord>> decodeTranscriptWords(const QByteArray& json)
{
    const auto document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    return wordsFromJson(document.array());
}

} // namespace tovik
