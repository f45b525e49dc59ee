#include "core/providers/deepgram_messages.h"

#include "core/net/stt_error.h"
#include "core/providers/stt_kit_text.h"
#include "core/providers/wire_fields.h"
#include "core/text/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace tovik::deepgram {

namespace {

using wire::Fields;

WireWord readWord(const Fields& f)
{
    return {f.required(f.string("word"), "word"), f.string("punctuated_word"), f.required(f.number("start"), "start"),
            f.required(f.number("end"), "end"), f.number("confidence"), f.string("language")};
}

WireAlternative readAlternative(const Fields& f)
{
    return {f.string("transcript"), f.number("confidence"), f.objects<WireWord>("words", readWord), f.strings("languages")};
}

WireChannel readChannel(const Fields& f)
{
    return {f.objects<WireAlternative>("alternatives", readAlternative), f.string("detected_language")};
}

std::optional<WireAlternative> firstAlternative(const std::optional<WireChannel>& channel)
{
    if (!channel || !channel->alternatives || channel->alternatives->isEmpty())
        return std::nullopt;
    return channel->alternatives->first();
}

Segment readSegment(const Fields& f)
{
    const auto channel = f.object("channel");
    const auto alternative = firstAlternative(channel ? std::optional(readChannel(*channel)) : std::nullopt);
    Segment segment;
    segment.words = alternative ? words(alternative->words) : QList<TranscriptWord>{};
    const auto start = f.number("start");
    segment.start = start ? *start : segment.words.isEmpty() ? 0.0 : segment.words.first().start;
    segment.duration = f.number("duration").value_or(0.0);
    segment.isFinal = f.boolean("is_final").value_or(false);
    segment.speechFinal = f.boolean("speech_final").value_or(false);
    segment.fromFinalize = f.boolean("from_finalize").value_or(false);
    segment.transcript = alternative ? alternative->transcript.value_or(QString()) : QString();
    segment.languages = alternative ? alternative->languages.value_or(QStringList()) : QStringList();
    return segment;
}

QString errorText(const Fields& f)
{
    QStringList parts;
    if (auto variant = f.string("variant"))
        parts.append(*variant);
    if (auto description = f.string("description"))
        parts.append(*description);
    else if (auto message = f.string("message"))
        parts.append(*message);
    return parts.isEmpty() ? QStringLiteral("unknown error") : parts.join(QStringLiteral(": "));
}

} // namespace

Event parseMessage(const QByteArray& message)
{
    try {
        const Fields fields(wire::parseObject(message));
        const auto type = fields.string("type");
        Event event;
        if (!type)
            return event;
        if (*type == u"Results") {
            event.kind = Event::Kind::results;
            event.segment = readSegment(fields);
        } else if (*type == u"Metadata") {
            event.kind = Event::Kind::metadata;
            event.requestID = fields.string("request_id");
            event.duration = fields.number("duration");
        } else if (*type == u"UtteranceEnd") {
            event.kind = Event::Kind::utteranceEnd;
        } else if (*type == u"SpeechStarted") {
            event.kind = Event::Kind::speechStarted;
        } else if (*type == u"Error") {
            event.kind = Event::Kind::error;
            event.text = errorText(fields);
        } else {
            event.text = *type;
        }
        return event;
    } catch (const wire::DecodeFailure& failure) {
        throw STTError::protocolError(QStringLiteral("Deepgram: unparseable message (") + failure.description + u')');
    }
}

Transcript parseBatchResponse(const QByteArray& body, const QString& model)
{
    std::optional<QList<WireChannel>> channels;
    try {
        const Fields fields(wire::parseObject(body));
        if (const auto results = fields.object("results"))
            channels = results->objects<WireChannel>("channels", readChannel);
    } catch (const wire::DecodeFailure& failure) {
        throw STTError::protocolError(QStringLiteral("Deepgram: unparseable batch response (") + failure.description
                                      + u')');
    }
    if (!channels)
        throw STTError::protocolError(QStringLiteral("Deepgram: batch response has no results.channels"));
    const auto channel = channels->isEmpty() ? std::nullopt : std::optional(channels->first());
    const auto alternative = firstAlternative(channel);
    const auto heard = alternative ? words(alternative->words) : QList<TranscriptWord>{};
    QStringList fallback = alternative ? alternative->languages.value_or(QStringList()) : QStringList();
    if (channel && channel->detectedLanguage)
        fallback.append(*channel->detectedLanguage);
    const QString text = alternative ? alternative->transcript.value_or(QString()).trimmed() : QString();
    return Transcript{text, heard, rankLanguages(heard, fallback), QStringLiteral("deepgram"), model, STTMode::batch};
}

QList<TranscriptWord> words(const std::optional<QList<WireWord>>& wire)
{
    QList<TranscriptWord> out;
    if (!wire)
        return out;
    out.reserve(wire->size());
    for (const auto& w : *wire)
        out.append({w.word, w.punctuatedWord, w.start, w.end, w.confidence, w.language});
    return out;
}

QStringList rankLanguages(const QList<TranscriptWord>& words, const QStringList& fallback)
{
    QList<std::pair<QString, int>> counts;
    for (const auto& word : words) {
        if (word.language && !word.language->isEmpty())
            STTProviderKit::addCount(counts, *word.language, 1);
    }
    QStringList ranked = STTProviderKit::rankLanguages(counts);
    for (const auto& language : fallback) {
        if (!language.isEmpty() && !ranked.contains(language))
            ranked.append(language);
    }
    return ranked;
}

void Accumulator::ingest(const Segment& segment)
{
    if (!segment.isFinal) {
        latestInterim = segment;
        return;
    }
    latestInterim.reset();
    for (auto& final : finals) {
        if (std::abs(final.start - segment.start) < 0.0005) {
            // A blank repeat must not wipe out words already heard for the same stretch.
            if (unicode::trimmedHorizontal(segment.transcript).isEmpty() && !final.words.isEmpty())
                return;
            final = segment;
            return;
        }
    }
    auto later = std::find_if(finals.begin(), finals.end(), [&](const Segment& s) { return s.start > segment.start; });
    finals.insert(later, segment);
}

QString Accumulator::text() const
{
    QStringList parts;
    for (const auto& final : finals) {
        const QString part = final.transcript.trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u' ');
}

QList<TranscriptWord> Accumulator::words() const
{
    QList<TranscriptWord> out;
    for (const auto& final : finals)
        out.append(final.words);
    return out;
}

Transcript Accumulator::transcript(const QString& model, STTMode mode) const
{
    const auto heard = words();
    QStringList fallback;
    for (const auto& final : finals)
        fallback.append(final.languages);
    return Transcript{text(), heard, rankLanguages(heard, fallback), QStringLiteral("deepgram"), model, mode};
}

} // namespace tovik::deepgram
