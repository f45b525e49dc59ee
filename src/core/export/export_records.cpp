// The exported forms of the records, and their JSON.
#include "core/export/data_export.h"

#include "core/seals/badges.h"
#include "core/text/snippet.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tovik::DataExport {

namespace {

// The present values joined; nothing when the join comes out empty (a present empty
// value still adds its piece).
std::optional<QString> joinPresent(const std::optional<QString>& a, const std::optional<QString>& b,
                                   const QString& separator)
{
    QStringList pieces;
    if (a)
        pieces.append(*a);
    if (b)
        pieces.append(*b);
    QString joined = pieces.join(separator);
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

// Builds an object leaving out absent optional values.
class Object {
public:
    Object& set(const char* key, const QJsonValue& value)
    {
        m_object.insert(QLatin1String(key), value);
        return *this;
    }
    Object& set(const char* key, const QString& value) { return set(key, QJsonValue(value)); }
    Object& set(const char* key, const QDateTime& date) { return set(key, QJsonValue(isoDate(date))); }
    template <class T>
    Object& set(const char* key, const std::optional<T>& value)
    {
        if (value)
            set(key, *value);
        return *this;
    }
    Object& set(const char* key, qint64 value) { return set(key, QJsonValue(value)); }
    QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};

[[noreturn]] void unencodable(const char* what)
{
    throw Failure(QStringLiteral("Couldn't encode %1: a number is not finite").arg(QLatin1String(what)));
}

} // namespace

Dictation dictation(const DictationRecord& r, const std::optional<QString>& audioFile)
{
    Dictation d;
    d.id = r.id;
    d.date = r.createdAt;
    d.mode = r.mode;
    d.app = r.appName;
    d.appBundleID = r.appBundleID;
    d.windowTitle = r.windowTitle;
    d.microphone = r.inputDevice;
    d.seconds = std::round(r.audioDuration * 10) / 10; // std::round takes halves away from zero
    d.speechDetected = r.speechDetected;
    d.said = r.rawText;
    d.polished = r.cleanedText;
    d.typed = r.insertedText;
    if (r.languages)
        d.languages = r.languages->split(QLatin1Char(','), Qt::SkipEmptyParts);
    d.insertion = r.insertionMode;
    d.speechEngine = joinPresent(r.sttProvider, r.sttModel, QStringLiteral("/"));
    d.polish = joinPresent(r.cleanupPath, r.cleanupModel, QStringLiteral(", "));
    d.voice = r.voice();
    d.words = r.words();
    d.audioFile = audioFile;
    d.error = r.error;
    return d;
}

Command command(const CommandRecord& r)
{
    Command c;
    c.id = r.id;
    c.date = r.createdAt;
    c.app = r.appName;
    c.appBundleID = r.appBundleID;
    c.asked = r.instruction;
    if (r.selectedText && !r.selectedText->isEmpty())
        c.before = r.selectedText;
    c.after = r.resultText;
    c.insertion = r.insertionMode;
    c.model = r.model;
    c.error = r.error;
    return c;
}

Correction correction(const DictionaryCandidate& candidate)
{
    return Correction{candidate.createdAt, candidate.dictationId, candidate.heard, candidate.correctedTo};
}

FixRow fixRow(const FixRule& rule)
{
    return FixRow{rule.heard, rule.write, rule.created};
}

QList<Seal> seals(const QMap<QString, QDateTime>& earned)
{
    const QList<Badge>& catalogue = Badges::all();
    auto position = [&catalogue](const QString& id) {
        const auto found = std::find_if(catalogue.begin(), catalogue.end(), [&id](const Badge& b) { return b.id == id; });
        return found - catalogue.begin(); // unknown ids: past every known one
    };
    QList<Seal> list;
    for (auto it = earned.begin(); it != earned.end(); ++it) {
        const auto badge = Badges::badge(it.key());
        list.append(Seal{it.key(), badge ? badge->title : it.key(), it.value()});
    }
    // The map is in ascending id order already; a stable sort keeps it among equals.
    std::stable_sort(list.begin(), list.end(),
                     [&position](const Seal& a, const Seal& b) { return position(a.id) < position(b.id); });
    return list;
}

QJsonValue toJson(const Dictation& d)
{
    QJsonArray words;
    for (const auto& word : d.words) {
        const auto object = tovik::toJson(word);
        if (!object)
            unencodable("a dictation's words");
        words.append(*object);
    }
    Object o;
    o.set("id", d.id)
        .set("date", d.date)
        .set("mode", d.mode)
        .set("app", d.app)
        .set("appBundleID", d.appBundleID)
        .set("windowTitle", d.windowTitle)
        .set("microphone", d.microphone)
        .set("seconds", QJsonValue(d.seconds))
        .set("speechDetected", QJsonValue(d.speechDetected))
        .set("said", d.said)
        .set("polished", d.polished)
        .set("typed", d.typed)
        .set("languages", QJsonArray::fromStringList(d.languages))
        .set("insertion", d.insertion)
        .set("speechEngine", d.speechEngine)
        .set("polish", d.polish)
        .set("words", words)
        .set("audioFile", d.audioFile)
        .set("error", d.error);
    if (d.voice) {
        const auto voice = tovik::toJson(*d.voice);
        if (!voice)
            unencodable("a dictation's voice numbers");
        o.set("voice", *voice);
    }
    return o.object();
}

QJsonValue toJson(const Command& c)
{
    return Object()
        .set("id", c.id)
        .set("date", c.date)
        .set("app", c.app)
        .set("appBundleID", c.appBundleID)
        .set("asked", c.asked)
        .set("before", c.before)
        .set("after", c.after)
        .set("insertion", c.insertion)
        .set("model", c.model)
        .set("error", c.error)
        .object();
}

QJsonValue toJson(const Correction& c)
{
    return Object()
        .set("date", c.date)
        .set("dictation", c.dictation)
        .set("tovikTyped", c.tovikTyped)
        .set("changedTo", c.changedTo)
        .object();
}

QJsonValue toJson(const FixRow& f)
{
    return Object().set("tovikHears", f.tovikHears).set("writes", f.writes).set("created", f.created).object();
}

QJsonValue toJson(const Seal& s)
{
    return Object().set("id", s.id).set("title", s.title).set("earned", s.earned).object();
}

QJsonValue toExportJson(const Snippet& s)
{
    return Object()
        .set("id", uuidText(s.id))
        .set("trigger", s.trigger)
        .set("text", s.text)
        .set("created", s.created)
        .set("uses", s.uses)
        .object();
}

} // namespace tovik::DataExport
