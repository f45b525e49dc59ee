#pragma once

#include "core/net/stt_error.h"
#include "core/providers/transcript.h"
#include "core/providers/wire_fields.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// AssemblyAI's JSON records, the live messages as events, timed words, language codes and
// the accumulator that turns the versions of each numbered turn into the live transcript.
// Pure values and functions; keys are snake_case on the wire, unknown keys are ignored.
namespace tovik::assemblyai {

// One timed word of a live turn or a finished batch transcript; times in milliseconds.
struct WireWord {
    QString text;
    double start = 0;
    double end = 0;
    std::optional<double> confidence;
    std::optional<bool> wordIsFinal; // read and not used

    bool operator==(const WireWord&) const = default;
};

// One version of one numbered turn of speech.
struct Turn {
    qint64 order = 0;
    bool isFormatted = false;
    bool endOfTurn = false;
    QString transcript;
    QList<TranscriptWord> words;
    std::optional<QString> languageCode; // already reduced by normalizeLanguage
    std::optional<double> languageConfidence;

    bool operator==(const Turn&) const = default;
};

// What one live message means.
struct Event {
    enum class Kind { begin, turn, termination, error, other, speechStarted };
    Kind kind = Kind::other;
    std::optional<QString> id;              // begin
    std::optional<QString> model;           // begin
    Turn turn;                              // turn
    std::optional<double> audioSeconds;     // termination
    std::optional<double> sessionSeconds;   // termination
    std::optional<qint64> code;             // error
    QString text;                           // error: the message; other: the type text

    bool operator==(const Event&) const = default;
};

// Keeps, per turn order, the best version seen: a formatted final over an unformatted
// one, any final over the partials.
struct TurnAccumulator {
    QHash<qint64, Turn> finals;
    QHash<qint64, Turn> partials;

    void ingest(const Turn& turn);
    // One version per order, ascending.
    QList<Turn> turns() const;
    Transcript transcript(const QString& model, STTMode mode) const;
    // Blank transcript and no words.
    static bool isEmpty(const Turn& turn);

    bool operator==(const TurnAccumulator&) const = default;
};

STTError unparseable(const QString& context, const QString& why);

// Reads bytes as one record with `read`; a failure becomes
// STTError::protocolError("AssemblyAI: unparseable <context> (<why>)").
template <class T>
T decode(T (*read)(const wire::Fields&), const QByteArray& bytes, const QString& context)
{
    try {
        return read(wire::Fields(wire::parseObject(bytes)));
    } catch (const wire::DecodeFailure& failure) {
        throw unparseable(context, failure.description);
    }
}

WireWord readWireWord(const wire::Fields& fields);

// One live message as an event; throws as decode() does.
Event parseMessage(const QByteArray& message);

QList<TranscriptWord> words(const std::optional<QList<WireWord>>& wire, bool formatted);
// Lower-cased, the part before the first "-" or "_", each kept once: "en-US", "EN_gb",
// "de", "pt-BR" give "en", "de", "pt".
QStringList steeringLanguages(const QStringList& hints);
// The first steering language of one code; none for none, empty text or "-".
std::optional<QString> normalizeLanguage(const std::optional<QString>& code);

} // namespace tovik::assemblyai
