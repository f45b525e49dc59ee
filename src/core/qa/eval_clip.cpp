#include "core/qa/eval_clip.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tovik::EvalClipJSON {

namespace {

const QString kAppBundleID = QStringLiteral("appBundleID");
const QString kAudioFile = QStringLiteral("audioFile");
const QString kCategory = QStringLiteral("category");
const QString kDuration = QStringLiteral("duration");
const QString kID = QStringLiteral("id");
const QString kIntended = QStringLiteral("intended");
const QString kLanguage = QStringLiteral("language");
const QString kLiveProvider = QStringLiteral("liveProvider");
const QString kLiveTranscript = QStringLiteral("liveTranscript");
const QString kNotes = QStringLiteral("notes");
const QString kPromptID = QStringLiteral("promptID");
const QString kRecordedAt = QStringLiteral("recordedAt");
const QString kSpoken = QStringLiteral("spoken");

QString dateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QDateTime> readDate(const QString& text)
{
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date.date(), date.time(), Qt::UTC);
}

void putOptional(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

// A required text: none when missing or not a string.
std::optional<QString> required(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An optional text: absent when missing; a value of another type makes the record unreadable.
bool optional(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QByteArray encode(const EvalClip& clip)
{
    // QJsonObject keeps its keys sorted, which is the order the files promise.
    QJsonObject object;
    putOptional(object, kAppBundleID, clip.appBundleID);
    object.insert(kAudioFile, clip.audioFile);
    object.insert(kCategory, clip.category);
    object.insert(kDuration, clip.duration);
    object.insert(kID, clip.id);
    object.insert(kIntended, clip.intended);
    object.insert(kLanguage, clip.language);
    putOptional(object, kLiveProvider, clip.liveProvider);
    putOptional(object, kLiveTranscript, clip.liveTranscript);
    putOptional(object, kNotes, clip.notes);
    putOptional(object, kPromptID, clip.promptID);
    object.insert(kRecordedAt, dateText(clip.recordedAt));
    putOptional(object, kSpoken, clip.spoken);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<EvalClip> decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const auto id = required(object, kID);
    const auto category = required(object, kCategory);
    const auto language = required(object, kLanguage);
    const auto intended = required(object, kIntended);
    const auto audioFile = required(object, kAudioFile);
    const auto recordedAt = required(object, kRecordedAt);
    const QJsonValue duration = object.value(kDuration);
    if (!id || !category || !language || !intended || !audioFile || !recordedAt || !duration.isDouble())
        return std::nullopt;
    if (!isPlainFileName(*id) || !isPlainFileName(*audioFile))
        return std::nullopt;
    const auto date = readDate(*recordedAt);
    if (!date)
        return std::nullopt;

    EvalClip clip;
    clip.id = *id;
    clip.category = *category;
    clip.language = *language;
    clip.intended = *intended;
    clip.audioFile = *audioFile;
    clip.recordedAt = *date;
    clip.duration = duration.toDouble();
    if (!optional(object, kPromptID, clip.promptID) || !optional(object, kSpoken, clip.spoken)
        || !optional(object, kLiveTranscript, clip.liveTranscript) || !optional(object, kLiveProvider, clip.liveProvider)
        || !optional(object, kAppBundleID, clip.appBundleID) || !optional(object, kNotes, clip.notes))
        return std::nullopt;
    return clip;
}

} // namespace tovik::EvalClipJSON
