#include "core/providers/assemblyai_messages.h"

#include "core/providers/stt_kit_text.h"
#include "core/text/unicode_text.h"

#include <algorithm>
#include <set>

namespace tovik::assemblyai {

namespace {

QString trimmed(const QString& text)
{
    return unicode::trimmedWhiteSpace(text);
}

Event readBegin(const wire::Fields& f)
{
    Event event{Event::Kind::begin};
    event.id = f.string("id");
    if (const auto configuration = f.object("configuration"))
        event.model = configuration->string("model");
    return event;
}

Turn readTurn(const wire::Fields& f)
{
    Turn turn;
    turn.order = f.integer("turn_order").value_or(0);
    turn.isFormatted = f.boolean("turn_is_formatted").value_or(false);
    turn.endOfTurn = f.boolean("end_of_turn").value_or(false);
    turn.transcript = f.string("transcript").value_or(QString());
    turn.words = words(f.objects<WireWord>("words", readWireWord), turn.isFormatted);
    turn.languageCode = normalizeLanguage(f.string("language_code"));
    turn.languageConfidence = f.number("language_confidence");
    return turn;
}

Event readTurnEvent(const wire::Fields& f)
{
    Event event{Event::Kind::turn};
    event.turn = readTurn(f);
    return event;
}

Event readTermination(const wire::Fields& f)
{
    Event event{Event::Kind::termination};
    event.audioSeconds = f.number("audio_duration_seconds");
    event.sessionSeconds = f.number("session_duration_seconds");
    return event;
}

Event readError(const wire::Fields& f)
{
    Event event{Event::Kind::error};
    event.code = f.integer("error_code");
    event.text = f.string("error").value_or(QStringLiteral("unknown error"));
    return event;
}

std::optional<QString> readType(const wire::Fields& f)
{
    return f.string("type");
}

} // namespace

STTError unparseable(const QString& context, const QString& why)
{
    return STTError::protocolError(QStringLiteral("AssemblyAI: unparseable ") + context + QStringLiteral(" (") + why
                                   + u')');
}

WireWord readWireWord(const wire::Fields& f)
{
    return WireWord{f.required(f.string("text"), "text"), f.required(f.number("start"), "start"),
                    f.required(f.number("end"), "end"), f.number("confidence"), f.boolean("word_is_final")};
}

Event parseMessage(const QByteArray& message)
{
    const auto type = decode(readType, message, QStringLiteral("streaming message"));
    if (!type)
        return Event{Event::Kind::other};
    struct Rule {
        const char* type;
        Event (*read)(const wire::Fields&);
        const char* context;
    };
    static const Rule rules[] = {
        {"Begin", readBegin, "Begin message"},
        {"Turn", readTurnEvent, "Turn message"},
        {"Termination", readTermination, "Termination message"},
        {"Error", readError, "Error message"},
    };
    for (const auto& rule : rules) {
        if (*type == QLatin1String(rule.type))
            return decode(rule.read, message, QString::fromLatin1(rule.context));
    }
    if (*type == QLatin1String("SpeechStarted"))
        return Event{Event::Kind::speechStarted};
    Event other{Event::Kind::other};
    other.text = *type;
    return other;
}

QList<TranscriptWord> words(const std::optional<QList<WireWord>>& wire, bool formatted)
{
    QList<TranscriptWord> out;
    if (!wire)
        return out;
    out.reserve(wire->size());
    for (const auto& w : *wire) {
        out.append(TranscriptWord{w.text, formatted ? std::optional(w.text) : std::nullopt, w.start / 1000.0,
                                  w.end / 1000.0, w.confidence, std::nullopt});
    }
    return out;
}

QStringList steeringLanguages(const QStringList& hints)
{
    QStringList out;
    for (const auto& hint : hints) {
        const auto pieces = unicode::splitWhere(unicode::lower(hint), [](char32_t c) { return c == U'-' || c == U'_'; });
        if (pieces.isEmpty() || out.contains(pieces.first()))
            continue;
        out.append(pieces.first());
    }
    return out;
}

std::optional<QString> normalizeLanguage(const std::optional<QString>& code)
{
    if (!code || code->isEmpty())
        return std::nullopt;
    const auto reduced = steeringLanguages({*code});
    return reduced.isEmpty() ? std::nullopt : std::optional(reduced.first());
}

bool TurnAccumulator::isEmpty(const Turn& turn)
{
    return trimmed(turn.transcript).isEmpty() && turn.words.isEmpty();
}

void TurnAccumulator::ingest(const Turn& turn)
{
    if (turn.endOfTurn) {
        const auto held = finals.constFind(turn.order);
        if (held != finals.cend() && held->isFormatted && !turn.isFormatted)
            return;
        finals.insert(turn.order, turn);
        // An empty final keeps the partial of its order, so the words heard are not lost.
        if (!isEmpty(turn))
            partials.remove(turn.order);
        return;
    }
    if (finals.contains(turn.order))
        return;
    partials.insert(turn.order, turn);
}

QList<Turn> TurnAccumulator::turns() const
{
    std::set<qint64> orders;
    for (auto it = finals.cbegin(); it != finals.cend(); ++it)
        orders.insert(it.key());
    for (auto it = partials.cbegin(); it != partials.cend(); ++it)
        orders.insert(it.key());
    QList<Turn> out;
    for (const qint64 order : orders) {
        const auto final = finals.constFind(order);
        const auto partial = partials.constFind(order);
        if (final != finals.cend() && (!trimmed(final->transcript).isEmpty() || !final->words.isEmpty()))
            out.append(*final);
        else if (partial != partials.cend())
            out.append(*partial);
        else
            out.append(*final);
    }
    return out;
}

Transcript TurnAccumulator::transcript(const QString& model, STTMode mode) const
{
    QStringList parts;
    QList<TranscriptWord> heard;
    QList<std::pair<QString, int>> weights; // in order of first appearance
    for (const auto& turn : turns()) {
        const QString text = trimmed(turn.transcript);
        if (text.isEmpty())
            continue;
        parts.append(text);
        heard.append(turn.words);
        if (!turn.languageCode)
            continue;
        const int weight = std::max<int>(1, int(turn.words.size()));
        auto found = std::find_if(weights.begin(), weights.end(), [&](const auto& w) { return w.first == *turn.languageCode; });
        if (found == weights.end())
            weights.append({*turn.languageCode, weight});
        else
            found->second += weight;
    }
    return Transcript{parts.join(u' '), heard, STTProviderKit::rankLanguages(weights), QStringLiteral("assemblyai"),
                      model, mode};
}

} // namespace tovik::assemblyai
