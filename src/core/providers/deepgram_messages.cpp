#include "core/providers/deepgram_messages.h"

#include "core/providers/stt_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tovik::deepgram {

namespace {

// A record that does not decode: the text says where and why.
struct DecodeFailure {
    QString description;
};

[[noreturn]] void mismatch(const QString& path, const char* expected)
{
    throw DecodeFailure{QStringLiteral("expected ") + QLatin1String(expected) + QStringLiteral(" at \"") + path
                        + QStringLiteral("\"")};
}

QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeFailure{QStringLiteral("not JSON: ") + error.errorString()};
    if (!document.isObject())
        throw DecodeFailure{QStringLiteral("expected an object at the top level")};
    return document.object();
}

// Reads the fields of one JSON object; a missing key or null is absent, a value of
// another type fails the whole decode.
class Fields {
public:
    Fields(const QJsonObject& object, QString path)
        : m_object(object)
        , m_path(std::move(path))
    {
    }

    std::optional<QString> string(const char* key) const
    {
        const auto value = get(key);
        if (!value)
            return std::nullopt;
        if (!value->isString())
            mismatch(where(key), "a string");
        return value->toString();
    }
    std::optional<double> number(const char* key) const
    {
        const auto value = get(key);
        if (!value)
            return std::nullopt;
        if (!value->isDouble())
            mismatch(where(key), "a number");
        return value->toDouble();
    }
    std::optional<bool> boolean(const char* key) const
    {
        const auto value = get(key);
        if (!value)
            return std::nullopt;
        if (!value->isBool())
            mismatch(where(key), "a Boolean");
        return value->toBool();
    }
    std::optional<Fields> object(const char* key) const
    {
        const auto value = get(key);
        if (!value)
            return std::nullopt;
        if (!value->isObject())
            mismatch(where(key), "an object");
        return Fields(value->toObject(), where(key));
    }
    std::optional<QStringList> strings(const char* key) const
    {
        const auto items = array(key);
        if (!items)
            return std::nullopt;
        QStringList out;
        for (qsizetype i = 0; i < items->size(); ++i) {
            if (!items->at(i).isString())
                mismatch(where(key) + index(i), "a string");
            out.append(items->at(i).toString());
        }
        return out;
    }
    template <class T>
    std::optional<QList<T>> objects(const char* key, T (*read)(const Fields&)) const
    {
        const auto items = array(key);
        if (!items)
            return std::nullopt;
        QList<T> out;
        for (qsizetype i = 0; i < items->size(); ++i) {
            if (!items->at(i).isObject())
                mismatch(where(key) + index(i), "an object");
            out.append(read(Fields(items->at(i).toObject(), where(key) + index(i))));
        }
        return out;
    }
    template <class T>
    T required(const std::optional<T>& value, const char* key) const
    {
        if (!value)
            throw DecodeFailure{QStringLiteral("no value for the key \"") + where(key) + QStringLiteral("\"")};
        return *value;
    }

private:
    std::optional<QJsonValue> get(const char* key) const
    {
        const auto value = m_object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }
    std::optional<QJsonArray> array(const char* key) const
    {
        const auto value = get(key);
        if (!value)
            return std::nullopt;
        if (!value->isArray())
            mismatch(where(key), "an array");
        return value->toArray();
    }
    QString where(const char* key) const
    {
        return m_path.isEmpty() ? QLatin1String(key) : m_path + u'.' + QLatin1String(key);
    }
    static QString index(qsizetype i) { return u'[' + QString::number(i) + u']'; }

    QJsonObject m_object;
    QString m_path;
};

WireWord readWord(const Fields& f)
{
    return {f.required(f.string("word"), "word"), f.string("punctuated_word"), f.required(f.number("start"), "start"),
            f.required(f.number("end"), "end"), f.number("confidence"), f.string("language")};
}

WireAlternative readAlternative(const Fields& f)
{
    return {f.string("transcript"), f.number("confidence"), f.objects("words", &readWord), f.strings("languages")};
}

WireChannel readChannel(const Fields& f)
{
    return {f.objects("alternatives", &readAlternative), f.string("detected_language")};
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

// Spaces and tabs, but not line breaks.
QString trimmedOfSpaces(const QString& text)
{
    auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

Event parseMessage(const QByteArray& message)
{
    try {
        const Fields fields(parseObject(message), {});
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
    } catch (const DecodeFailure& failure) {
        throw STTError::protocolError(QStringLiteral("Deepgram: unparseable message (") + failure.description + u')');
    }
}

Transcript parseBatchResponse(const QByteArray& body, const QString& model)
{
    std::optional<QList<WireChannel>> channels;
    try {
        const Fields fields(parseObject(body), {});
        if (const auto results = fields.object("results"))
            channels = results->objects("channels", &readChannel);
    } catch (const DecodeFailure& failure) {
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
    QList<std::pair<QString, int>> counts; // in order of first appearance
    for (const auto& word : words) {
        if (!word.language || word.language->isEmpty())
            continue;
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == *word.language; });
        if (found == counts.end())
            counts.append({*word.language, 1});
        else
            ++found->second;
    }
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList ranked;
    for (const auto& [language, count] : counts)
        ranked.append(language);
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
            if (trimmedOfSpaces(segment.transcript).isEmpty() && !final.words.isEmpty())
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
