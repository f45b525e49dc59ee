#include "core/providers/elevenlabs_scribe.h"

#include "core/audio/pcm.h"
#include "core/providers/speech_hosts.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_text.h"
#include "core/providers/wire_fields.h"
#include "core/text/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace tovik::ElevenLabsScribe {

namespace {

struct RawRealtimeMessage {
    QString messageType;
    std::optional<QString> sessionId;
    std::optional<QString> text;
    std::optional<QString> languageCode;
    std::optional<QList<ScribeWord>> words;
    std::optional<QString> error;
    std::optional<QString> warning;
};

struct BatchResponse {
    std::optional<QString> text;
    std::optional<QString> languageCode;
    std::optional<double> languageProbability;
    std::optional<QList<ScribeWord>> words;
    std::optional<QList<BatchResponse>> transcripts;
};

ScribeWord readScribeWord(const wire::Fields& f)
{
    return {f.required(f.string("text"), "text"), f.number("start"), f.number("end"),
            f.string("type"),  f.number("logprob"), f.string("speaker_id")};
}

RawRealtimeMessage readRealtimeMessage(const wire::Fields& f)
{
    return {f.required(f.string("message_type"), "message_type"),
            f.string("session_id"),
            f.string("text"),
            f.string("language_code"),
            f.objects<ScribeWord>("words", readScribeWord),
            f.string("error"),
            f.string("warning")};
}

BatchResponse readBatchResponse(const wire::Fields& f)
{
    return {f.string("text"), f.string("language_code"), f.number("language_probability"),
            f.objects<ScribeWord>("words", readScribeWord), f.objects<BatchResponse>("transcripts", readBatchResponse)};
}

bool isWordEntry(const ScribeWord& word)
{
    return !word.type || *word.type == QLatin1String("word");
}

// Trimmed, punctuation taken off both ends, lower-cased.
QString bareWord(const QString& punctuated)
{
    return unicode::lower(unicode::trimmed(unicode::trimmedWhiteSpace(punctuated), unicode::isPunctuation));
}

} // namespace

const QSet<int>& supportedPCMRates()
{
    static const QSet<int> rates{8000, 16000, 22050, 24000, 44100, 48000};
    return rates;
}

const QSet<char32_t>& forbiddenKeytermScalars()
{
    static const QSet<char32_t> scalars{U'<', U'>', U'{', U'}', U'[', U']', U'\\'};
    return scalars;
}

const QSet<QString>& errorMessageTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> set;
        for (const char* type : {"error", "auth_error", "quota_exceeded", "commit_throttled", "unaccepted_terms",
                                 "rate_limited", "queue_overflow", "resource_exhausted", "session_time_limit_exceeded",
                                 "input_error", "invalid_request", "chunk_size_exceeded", "insufficient_audio_activity",
                                 "transcriber_error"})
            set.insert(QString::fromLatin1(type));
        return set;
    }();
    return types;
}

QUrl batchEndpoint()
{
    return SpeechHosts::endpoint(SpeechHosts::elevenLabs(), batchPath);
}

QList<std::pair<QString, QString>> realtimeQueryItems(const QString& model, const STTOptions& options,
                                                      bool languageHints)
{
    const int rate = supportedPCMRates().contains(options.sampleRate) ? options.sampleRate : PCM::sampleRate;
    QList<std::pair<QString, QString>> items = {
        {QStringLiteral("model_id"), model},
        {QStringLiteral("audio_format"), QStringLiteral("pcm_") + QString::number(rate)},
        {QStringLiteral("commit_strategy"), QStringLiteral("manual")},
        {QStringLiteral("include_timestamps"), QStringLiteral("true")},
        {QStringLiteral("include_language_detection"), QStringLiteral("true")},
        {QStringLiteral("no_verbatim"), QStringLiteral("false")},
    };
    for (const auto& term : sanitizeKeyterms(options.keyterms, 50, 20, 5))
        items.append({QStringLiteral("keyterms"), term});
    if (languageHints) {
        const QStringList codes = STTProviderKit::uniqueLanguages(options.languages);
        for (qsizetype i = 0; i < codes.size(); ++i)
            items.append({i == 0 ? QStringLiteral("language_code") : QStringLiteral("secondary_languages"), codes[i]});
    }
    return items;
}

QUrl realtimeURL(const QString& model, const STTOptions& options, bool languageHints)
{
    QStringList pairs;
    for (const auto& [name, value] : realtimeQueryItems(model, options, languageHints)) {
        pairs.append(QString::fromLatin1(STTProviderKit::percentEncode(name)) + u'='
                     + QString::fromLatin1(STTProviderKit::percentEncode(value)));
    }
    return SpeechHosts::endpoint(SpeechHosts::elevenLabsRealtime(), realtimePath, pairs.join(u'&'));
}

QStringList sanitizeKeyterms(const QStringList& terms, int maxCount, int maxChars, int maxWords)
{
    return STTProviderKit::distinctTerms(terms, maxCount, [&](const QString& term) -> std::optional<QString> {
        QString allowed;
        for (const char32_t c : term.toUcs4()) {
            if (!forbiddenKeytermScalars().contains(c))
                allowed.append(QString::fromUcs4(&c, 1));
        }
        const QStringList words = unicode::splitWhere(allowed, unicode::isWhiteSpace);
        const QString cleaned = words.join(u' ');
        if (cleaned.isEmpty() || unicode::graphemeCount(cleaned) > maxChars || words.size() > maxWords)
            return std::nullopt;
        return cleaned;
    });
}

std::optional<RealtimeEvent> parseRealtimeEvent(const QByteArray& data)
{
    RawRealtimeMessage raw;
    try {
        raw = readRealtimeMessage(wire::Fields(wire::parseObject(data)));
    } catch (const wire::DecodeFailure&) {
        return std::nullopt;
    }
    using Kind = RealtimeEvent::Kind;
    const QString& type = raw.messageType;
    const QString text = raw.text.value_or(QString());
    if (type == QLatin1String("session_started"))
        return RealtimeEvent{Kind::sessionStarted, raw.sessionId.value_or(QString())};
    if (type == QLatin1String("partial_transcript"))
        return RealtimeEvent{Kind::partial, text};
    if (type == QLatin1String("committed_transcript"))
        return RealtimeEvent{Kind::committed, text};
    if (type == QLatin1String("committed_transcript_with_timestamps"))
        return RealtimeEvent{Kind::committedWithTimestamps, text, raw.languageCode, raw.words.value_or(QList<ScribeWord>())};
    if (type == QLatin1String("warning"))
        return RealtimeEvent{Kind::warning, raw.warning.value_or(QString())};
    if (errorMessageTypes().contains(type) || raw.error)
        return RealtimeEvent{Kind::error, raw.error.value_or(QString()), std::nullopt, {}, type};
    return RealtimeEvent{Kind::other, type};
}

QList<TranscriptWord> transcriptWords(const QList<ScribeWord>& words, double offset)
{
    QList<TranscriptWord> out;
    for (const auto& entry : words) {
        if (!isWordEntry(entry))
            continue;
        const QString punctuated = unicode::trimmedWhiteSpace(entry.text);
        const QString word = bareWord(punctuated);
        if (word.isEmpty())
            continue;
        const double start = entry.start.value_or(0);
        const double end = entry.end.value_or(start);
        std::optional<double> confidence;
        if (entry.logprob)
            confidence = std::clamp(std::exp(*entry.logprob), 0.0, 1.0);
        out.append(TranscriptWord{word, punctuated, offset + start, offset + end, confidence, std::nullopt});
    }
    return out;
}

double segmentOffsetToApply(const QList<ScribeWord>& words, double segmentStart, double previousEnd)
{
    QList<ScribeWord> timed;
    for (const auto& entry : words) {
        if (isWordEntry(entry) && entry.start)
            timed.append(entry);
    }
    if (!(segmentStart > 0) || timed.isEmpty())
        return 0;
    const double first = *timed.first().start;
    double lastEnd = -INFINITY;
    for (const auto& entry : timed)
        lastEnd = std::max(lastEnd, entry.end.value_or(*entry.start));
    // Times that go back, or that all lie well before the segment, restart at the segment.
    if (first < previousEnd - 0.25)
        return segmentStart;
    return lastEnd < segmentStart - 0.5 ? segmentStart : 0;
}

void Accumulator::apply(const RealtimeEvent& event)
{
    using Kind = RealtimeEvent::Kind;
    switch (event.kind) {
    case Kind::partial:
        latestPartial = event.text;
        return;
    case Kind::committed:
        latestPartial.clear();
        if (!segments.isEmpty() && segments.last().hasTimestamps && !segments.last().hasPlain) {
            auto& last = segments.last();
            last.hasPlain = true;
            if (last.text.isEmpty())
                last.text = event.text;
        } else {
            segments.append(Segment{event.text, std::nullopt, std::nullopt, true, false});
        }
        return;
    case Kind::committedWithTimestamps:
        latestPartial.clear();
        if (!segments.isEmpty() && segments.last().hasPlain && !segments.last().hasTimestamps) {
            auto& last = segments.last();
            last.hasTimestamps = true;
            last.words = event.words;
            last.language = event.language;
            if (last.text.isEmpty())
                last.text = event.text;
        } else {
            segments.append(Segment{event.text, event.words, event.language, false, true});
        }
        return;
    default:
        return;
    }
}

Transcript Accumulator::transcript(const QString& model, const QList<double>& segmentStarts) const
{
    double previousEnd = 0;
    QStringList texts;
    QList<TranscriptWord> allWords;
    QList<std::pair<QString, int>> weights;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        const QString text = unicode::trimmedWhiteSpace(segment.text);
        if (!text.isEmpty())
            texts.append(text);
        QList<TranscriptWord> words;
        if (segment.words && !segment.words->isEmpty()) {
            const double segmentStart = i < segmentStarts.size() ? segmentStarts[i]
                                        : segmentStarts.isEmpty() ? 0
                                                                  : segmentStarts.last();
            words = transcriptWords(*segment.words, segmentOffsetToApply(*segment.words, segmentStart, previousEnd));
        } else {
            words = STTProviderKit::untimedWords(text);
        }
        if (!words.isEmpty()) {
            const double lastEnd =
                std::max_element(words.cbegin(), words.cend(), [](const auto& a, const auto& b) { return a.end < b.end; })
                    ->end;
            if (lastEnd > 0)
                previousEnd = std::max(previousEnd, lastEnd);
        }
        if (const auto language = STTProviderKit::normalizeLanguage(segment.language)) {
            STTProviderKit::addCount(weights, *language, std::max<int>(1, int(words.size())));
        }
        allWords.append(words);
    }
    return Transcript{texts.join(u' '),           allWords, STTProviderKit::rankLanguages(weights),
                      QStringLiteral("elevenlabs"), model,    STTMode::streaming};
}

Transcript parseBatchResponse(const QByteArray& data, const QString& model)
{
    BatchResponse response;
    try {
        response = readBatchResponse(wire::Fields(wire::parseObject(data)));
    } catch (const wire::DecodeFailure& failure) {
        throw STTError::protocolError(QStringLiteral("ElevenLabs batch: unreadable response (") + failure.description
                                      + u')');
    }
    const BatchResponse& r =
        response.transcripts && !response.transcripts->isEmpty() ? response.transcripts->first() : response;
    if (!r.text)
        throw STTError::protocolError(QStringLiteral("ElevenLabs batch: missing text"));
    QString text = *r.text;
    const QList<ScribeWord> entries = r.words.value_or(QList<ScribeWord>());
    for (const auto& entry : entries) {
        if (entry.type == QLatin1String("audio_event") && !entry.text.isEmpty())
            text.remove(entry.text);
    }
    text = unicode::trimmedWhiteSpace(text.split(u' ', Qt::SkipEmptyParts).join(u' '));
    const QList<TranscriptWord> words =
        entries.isEmpty() ? STTProviderKit::untimedWords(text) : transcriptWords(entries, 0);
    const auto language = STTProviderKit::normalizeLanguage(r.languageCode);
    return Transcript{text,  words, language ? QStringList{*language} : QStringList{}, QStringLiteral("elevenlabs"),
                      model, STTMode::batch};
}

} // namespace tovik::ElevenLabsScribe
