#pragma once

#include "core/error.h"
#include "core/pipeline/voice_stats.h"
#include "core/providers/transcript.h"
#include "core/store/command_record.h"
#include "core/store/dictation_record.h"
#include "core/store/dictionary_candidate.h"
#include "core/text/fix_rule.h"
#include "core/text/snippet.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Writes everything the program keeps about the user into one new folder that can be
// read without the program: JSON and CSV files, copies of the log and of audio, and a
// read-me. Pure file work over one Input; it reads no settings, opens no database and
// reaches no network.
namespace tovik::DataExport {

// A file-system or encoding failure; the export stops at the first one.
class Failure final : public Error {
public:
    using Error::Error;
};

struct Input {
    QList<DictationRecord> records; // in file order (the driver passes oldest first)
    QList<CommandRecord> commands;
    QList<DictionaryCandidate> corrections;
    QStringList dictionary;
    QList<FixRule> fixRules;
    QStringList learnedWords; // any order: written sorted
    QList<Snippet> snippets;
    QMap<QString, QString> settings; // the settings summary
    std::optional<QByteArray> server; // the server's copy, exactly as received
    std::optional<QString> log; // the log file to copy
    QStringList failedDictations; // the retry queue's WAV files and JSON sidecars
    QStringList testRecordings;
    QMap<QString, QDateTime> seals; // earned seal id -> first earned
    QDateTime exportedAt;
};

struct Result {
    QString folder; // the new export folder
    QStringList files; // relative paths of everything written, in the order written
};

// The exported forms. Optional fields are left out of the JSON when absent.
struct Dictation {
    std::optional<qint64> id;
    QDateTime date;
    std::optional<QString> mode;
    std::optional<QString> app;
    std::optional<QString> appBundleID;
    std::optional<QString> windowTitle;
    std::optional<QString> microphone;
    double seconds = 0; // to one decimal, halves away from zero
    bool speechDetected = false;
    std::optional<QString> said;
    std::optional<QString> polished;
    std::optional<QString> typed;
    QStringList languages;
    std::optional<QString> insertion;
    std::optional<QString> speechEngine; // provider/model
    std::optional<QString> polish; // path, model
    std::optional<VoiceStats> voice;
    QList<TranscriptWord> words;
    std::optional<QString> audioFile; // relative path of the audio copy
    std::optional<QString> error;
    bool operator==(const Dictation&) const = default;
};

struct Command {
    std::optional<qint64> id;
    QDateTime date;
    std::optional<QString> app;
    std::optional<QString> appBundleID;
    std::optional<QString> asked;
    std::optional<QString> before; // only a non-empty selection
    std::optional<QString> after;
    std::optional<QString> insertion;
    std::optional<QString> model;
    std::optional<QString> error;
    bool operator==(const Command&) const = default;
};

struct Correction {
    QDateTime date;
    std::optional<qint64> dictation;
    QString tovikTyped;
    QString changedTo;
    bool operator==(const Correction&) const = default;
};

struct FixRow {
    QString tovikHears;
    QString writes;
    QDateTime created;
    bool operator==(const FixRow&) const = default;
};

struct Seal {
    QString id;
    QString title; // the catalogue title, or the id for a seal the catalogue does not know
    QDateTime earned;
    bool operator==(const Seal&) const = default;
};

Dictation dictation(const DictationRecord& record, const std::optional<QString>& audioFile);
Command command(const CommandRecord& record);
Correction correction(const DictionaryCandidate& candidate);
FixRow fixRow(const FixRule& rule);
// The earned seals in catalogue order, unknown ids after them in ascending order.
QList<Seal> seals(const QMap<QString, QDateTime>& earned);

QJsonValue toJson(const Dictation& value);
QJsonValue toJson(const Command& value);
QJsonValue toJson(const Correction& value);
QJsonValue toJson(const FixRow& value);
QJsonValue toJson(const Seal& value);
QJsonValue toExportJson(const Snippet& snippet);

// The export's JSON form: pretty-printed, keys sorted, dates as ISO 8601 UTC text with
// whole seconds. Throws Failure for a number that is not finite.
QByteArray json(const QJsonValue& value);
// ISO 8601 internet date-time in UTC with a "Z" and whole seconds.
QString isoDate(const QDateTime& date);
// The bytes re-indented when they are JSON (any top-level value), else unchanged.
QByteArray pretty(const QByteArray& bytes);

// "history.csv": the header and one line per dictation; csvData() adds the UTF-8 byte
// order mark a spreadsheet needs to read the text right.
QString csv(const QList<DictationRecord>& records);
QByteArray csvData(const QList<DictationRecord>& records);

QString readme(const Input& input, int audioCount, int failedCount, int testCount, bool hasLog);

// Makes the parent (with its parents) when missing, then a new folder in it named
// "Tovik data yyyy-MM-dd at HH.mm" in local time, with " (n)" for n = 2...999 when the
// name is taken; mode 0700.
QString freshFolder(const QString& parent, const QDateTime& at);

// Creates a new export folder inside parent and writes everything into it.
Result write(const Input& input, const QString& parent);

} // namespace tovik::DataExport
