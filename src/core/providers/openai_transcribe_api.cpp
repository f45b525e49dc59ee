#include "core/providers/openai_transcribe_api.h"

#include "core/providers/speech_hosts.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_text.h"
#include "core/providers/wire_fields.h"
#include "core/text/unicode_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tovik::OpenAITranscribeAPI {

namespace {

constexpr qsizetype maxKeywords = 100;
constexpr qsizetype maxKeywordLength = 100;
constexpr qsizetype maxPromptLength = 600;

struct RawError {
    std::optional<QString> type;
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<QString> eventId;
};

struct RawEvent {
    QString type;
    std::optional<QString> itemId;
    std::optional<QString> previousItemId;
    std::optional<QString> delta;
    std::optional<QString> transcript;
    std::optional<QStringList> languages;
    std::optional<QList<TokenLogprob>> logprobs;
    std::optional<RawError> error;
};

struct BatchResponse {
    std::optional<QString> text;
    std::optional<QStringList> languages;
    std::optional<QList<TokenLogprob>> logprobs;
};

QString languageCode(const wire::Fields& f)
{
    return f.required(f.string("code"), "code");
}

std::optional<QStringList> languageCodes(const wire::Fields& f)
{
    const auto entries = f.objects<QString>("languages", languageCode);
    return entries ? std::optional(QStringList(*entries)) : std::nullopt;
}

TokenLogprob readTokenLogprob(const wire::Fields& f)
{
    return {f.string("token"), f.integers("bytes"), f.number("logprob")};
}

RawError readError(const wire::Fields& f)
{
    return {f.string("type"), f.string("code"), f.string("message"), f.string("event_id")};
}

RawEvent readEvent(const wire::Fields& f)
{
    const auto error = f.object("error");
    return {f.required(f.string("type"), "type"),
            f.string("item_id"),
            f.string("previous_item_id"),
            f.string("delta"),
            f.string("transcript"),
            languageCodes(f),
            f.objects<TokenLogprob>("logprobs", readTokenLogprob),
            error ? std::optional(readError(*error)) : std::nullopt};
}

BatchResponse readBatchResponse(const wire::Fields& f)
{
    return {f.string("text"), languageCodes(f), f.objects<TokenLogprob>("logprobs", readTokenLogprob)};
}

qsizetype length(const QString& text)
{
    return unicode::graphemeCount(text);
}

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

QUrl batchURL()
{
    return SpeechHosts::endpoint(SpeechHosts::openAI(), batchPath);
}

QUrl realtimeURL()
{
    return SpeechHosts::endpoint(SpeechHosts::openAIRealtime(), realtimePath, QStringLiteral("intent=transcription"));
}

bool takesKeywordList(const QString& model)
{
    return model.startsWith(QLatin1String("gpt-transcribe")) || model.startsWith(QLatin1String("gpt-live-transcribe"));
}

bool supportsLogprobs(const QString& model)
{
    return (model.startsWith(QLatin1String("gpt-4o-transcribe")) || model.startsWith(QLatin1String("gpt-4o-mini-transcribe")))
           && !model.contains(QLatin1String("diarize"));
}

QStringList languageHints(const QStringList& languages)
{
    QStringList hints;
    for (const auto& code : STTProviderKit::uniqueLanguages(languages)) {
        const QStringList pieces = code.split(u'-', Qt::SkipEmptyParts);
        if (pieces.isEmpty())
            continue;
        const QString hint = pieces.first() == QLatin1String("zh") ? code : pieces.first();
        if (!hints.contains(hint))
            hints.append(hint);
    }
    return hints;
}

QStringList sanitizeKeywords(const QStringList& words)
{
    return STTProviderKit::distinctTerms(words, maxKeywords, [](QString word) -> std::optional<QString> {
        word.remove(u'<').remove(u'>').remove(u'\r').remove(u'\n');
        const QString cleaned = unicode::splitWhere(word, unicode::isWhiteSpace).join(u' ');
        if (cleaned.isEmpty() || length(cleaned) > maxKeywordLength)
            return std::nullopt;
        return cleaned;
    });
}

std::optional<QString> buildPrompt(const QString& model, const QStringList& keyterms,
                                   const std::optional<QString>& stylePrompt)
{
    if (model.contains(QLatin1String("diarize")) || model.startsWith(QLatin1String("gpt-realtime-whisper")))
        return std::nullopt;
    QString style = unicode::trimmedWhiteSpace(stylePrompt.value_or(QString()));
    if (length(style) > maxPromptLength)
        style = unicode::graphemePrefix(style, maxPromptLength).toString();
    if (takesKeywordList(model))
        return nonEmpty(style);
    const QStringList words = sanitizeKeywords(keyterms);
    if (words.isEmpty())
        return nonEmpty(style);
    QString label = style.isEmpty() ? QStringLiteral("Terms:") : QStringLiteral(" Terms:");
    const qsizetype styleLength = length(style);
    // The label, its words and the closing full stop must fit in 600 characters with the style.
    auto fits = [&](const QString& piece) { return styleLength + length(label) + length(piece) + 1 <= maxPromptLength; };
    const QString first = u' ' + words.first();
    if (!fits(first))
        return nonEmpty(style);
    label += first;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString piece = QStringLiteral(", ") + words[i];
        if (!fits(piece))
            break;
        label += piece;
    }
    return style + label + u'.';
}

QString sessionUpdateMessage(const QString& model, const STTOptions& options,
                             const std::optional<QString>& stylePrompt)
{
    QJsonObject transcription{{QStringLiteral("model"), model}};
    if (const auto prompt = buildPrompt(model, options.keyterms, stylePrompt))
        transcription.insert(QStringLiteral("prompt"), *prompt);
    if (takesKeywordList(model)) {
        const QStringList keywords = sanitizeKeywords(options.keyterms);
        if (!keywords.isEmpty())
            transcription.insert(QStringLiteral("keywords"), QJsonArray::fromStringList(keywords));
        const QStringList hints = languageHints(options.languages);
        if (!hints.isEmpty())
            transcription.insert(QStringLiteral("languages"), QJsonArray::fromStringList(hints));
    }
    const QJsonObject input{
        {QStringLiteral("format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("audio/pcm")},
                                               {QStringLiteral("rate"), 24000}}},
        {QStringLiteral("transcription"), transcription},
        {QStringLiteral("turn_detection"), QJsonValue::Null},
    };
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("session.update")},
        {QStringLiteral("session"),
         QJsonObject{{QStringLiteral("type"), QStringLiteral("transcription")},
                     {QStringLiteral("audio"), QJsonObject{{QStringLiteral("input"), input}}}}},
    };
    // QJsonObject keeps its keys sorted.
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

std::optional<RealtimeEvent> parseRealtimeEvent(const QByteArray& data)
{
    RawEvent raw;
    try {
        raw = readEvent(wire::Fields(wire::parseObject(data)));
    } catch (const wire::DecodeFailure&) {
        return std::nullopt;
    }
    using Kind = RealtimeEvent::Kind;
    const QString& type = raw.type;
    RealtimeEvent event;
    event.itemId = raw.itemId.value_or(QString());
    if (type == QLatin1String("session.created") || type == QLatin1String("transcription_session.created")) {
        event.kind = Kind::sessionCreated;
    } else if (type == QLatin1String("session.updated") || type == QLatin1String("transcription_session.updated")) {
        event.kind = Kind::sessionUpdated;
    } else if (type == QLatin1String("input_audio_buffer.committed")) {
        event.kind = Kind::committed;
        event.previousItemId = raw.previousItemId;
    } else if (type == QLatin1String("input_audio_buffer.cleared")) {
        event.kind = Kind::cleared;
    } else if (type == QLatin1String("conversation.item.input_audio_transcription.delta")) {
        event.kind = Kind::delta;
        event.text = raw.delta.value_or(QString());
    } else if (type == QLatin1String("conversation.item.input_audio_transcription.completed")) {
        event.kind = Kind::completed;
        event.text = raw.transcript.value_or(QString());
        event.languages = raw.languages.value_or(QStringList());
        event.logprobs = raw.logprobs;
    } else if (type == QLatin1String("conversation.item.input_audio_transcription.failed")) {
        event.kind = Kind::failed;
        event.code = raw.error ? raw.error->code : std::nullopt;
        event.text = raw.error && raw.error->message ? *raw.error->message : QStringLiteral("transcription failed");
    } else if (type == QLatin1String("error")) {
        event.kind = Kind::error;
        event.code = raw.error ? raw.error->code : std::nullopt;
        event.text = raw.error && raw.error->message ? *raw.error->message : QStringLiteral("unknown error");
        event.eventId = raw.error ? raw.error->eventId : std::nullopt;
    } else {
        event.kind = Kind::other;
        event.text = type;
    }
    return event;
}

void RealtimeAccumulator::apply(const RealtimeEvent& event)
{
    using Kind = RealtimeEvent::Kind;
    const QString& id = event.itemId;
    auto note = [&] {
        if (!order.contains(id))
            order.append(id);
    };
    switch (event.kind) {
    case Kind::committed:
        note();
        return;
    case Kind::delta:
        partials[id] += event.text;
        return;
    case Kind::completed:
        note();
        texts.insert(id, event.text);
        itemLanguages.insert(id, event.languages);
        if (event.logprobs)
            itemLogprobs.insert(id, *event.logprobs);
        partials.remove(id);
        return;
    case Kind::failed:
        note();
        failures.insert(id, event.text);
        return;
    case Kind::cleared:
        cleared = true;
        return;
    default:
        return;
    }
}

QStringList RealtimeAccumulator::pending() const
{
    QStringList out;
    for (const auto& id : order) {
        if (!texts.contains(id) && !failures.contains(id))
            out.append(id);
    }
    return out;
}

bool RealtimeAccumulator::allFailed() const
{
    return !order.isEmpty() && std::none_of(order.cbegin(), order.cend(), [&](const QString& id) { return texts.contains(id); });
}

Transcript RealtimeAccumulator::transcript(const QString& model) const
{
    QStringList parts;
    QList<TranscriptWord> allWords;
    QList<std::pair<QString, int>> tally;
    for (const auto& id : order) {
        const auto text = texts.constFind(id);
        if (text == texts.cend())
            continue;
        const QString t = unicode::trimmedWhiteSpace(*text);
        if (t.isEmpty())
            continue;
        parts.append(t);
        const auto logprobs = itemLogprobs.constFind(id);
        const auto heard = words(t, logprobs == itemLogprobs.cend() ? std::nullopt : std::optional(*logprobs));
        allWords.append(heard);
        for (const auto& code : STTProviderKit::uniqueLanguages(itemLanguages.value(id)))
            STTProviderKit::addCount(tally, code, int(heard.size()));
    }
    return Transcript{parts.join(u' '), allWords, STTProviderKit::rankLanguages(tally), QStringLiteral("openai"),
                      model, STTMode::streaming};
}

Transcript parseBatchResponse(const QByteArray& data, const QString& model)
{
    BatchResponse response;
    try {
        response = readBatchResponse(wire::Fields(wire::parseObject(data)));
    } catch (const wire::DecodeFailure& failure) {
        throw STTError::protocolError(QStringLiteral("OpenAI batch: unreadable response (") + failure.description
                                      + u')');
    }
    if (!response.text)
        throw STTError::protocolError(QStringLiteral("OpenAI batch: missing text"));
    const QString t = unicode::trimmedWhiteSpace(*response.text);
    return Transcript{t,
                      words(t, response.logprobs),
                      STTProviderKit::uniqueLanguages(response.languages.value_or(QStringList())),
                      QStringLiteral("openai"),
                      model,
                      STTMode::batch};
}

} // namespace tovik::OpenAITranscribeAPI
