#include "core/timeline/dictation_timeline.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/text/reference_date.h"

namespace tovik {

namespace {

using Stage = DictationTimeline::Stage;

struct StageNames {
    Stage stage;
    std::u16string_view raw;
    std::u16string_view label;
    std::u16string_view logName;
};

// clang-format off
constexpr std::array stageTable = std::to_array<StageNames>({
    {Stage::audioFinal,   u"audioFinal",   u"Audio final",         u"audio"},
    {Stage::sttSent,      u"sttSent",      u"Speech request sent", u"sent"},
    {Stage::sttFirstByte, u"sttFirstByte", u"Speech first byte",   u"first byte"},
    {Stage::sttFinal,     u"sttFinal",     u"Transcript",          u"final"},
    {Stage::cleanupStart, u"cleanupStart", u"Cleanup start",       u"cleanup"},
    {Stage::cleanupEnd,   u"cleanupEnd",   u"Cleanup end",         u"cleaned"},
    {Stage::paste,        u"paste",        u"Paste",               u"paste"},
});
// clang-format on

const StageNames& names(Stage stage)
{
    return stageTable[std::size_t(stage)];
}

QString text(std::u16string_view view)
{
    return QStringView(view).toString();
}

// Whole milliseconds, halves away from zero.
QString milliseconds(double seconds)
{
    return QString::number(std::llround(seconds * 1000.0));
}

const QString dateKey = QStringLiteral("date");
const QString audioSecondsKey = QStringLiteral("audioSeconds");
const QString pathKey = QStringLiteral("path");
const QString afterKey = QStringLiteral("after");
const QString cleanupReusedKey = QStringLiteral("cleanupReused");
const QString cleanupConnectKey = QStringLiteral("cleanupConnect");
const QString sttReadyKey = QStringLiteral("sttReady");

// A present optional key: the value, or none for null/absent; false when mistyped.
bool readOptionalNumber(const QJsonObject& object, const QString& key, std::optional<double>& out)
{
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

} // namespace

std::optional<double> DictationTimeline::operator[](Stage stage) const
{
    const auto found = after.constFind(rawValue(stage));
    if (found == after.constEnd())
        return std::nullopt;
    return *found;
}

void DictationTimeline::set(Stage stage, std::optional<double> seconds)
{
    if (seconds)
        after.insert(rawValue(stage), *seconds);
    else
        after.remove(rawValue(stage));
}

void DictationTimeline::mark(Stage stage, std::optional<double> at, double keyUp)
{
    if (!at)
        return;
    set(stage, std::max(0.0, *at - keyUp));
}

QString DictationTimeline::line() const
{
    QStringList parts;
    for (const auto& entry : stageTable) {
        if (const auto seconds = (*this)[entry.stage])
            parts.append(text(entry.logName) + QLatin1Char(' ') + milliseconds(*seconds));
    }
    QStringList extras;
    if (cleanupReused == true)
        extras.append(QStringLiteral("cleanup connection reused"));
    else if (cleanupReused == false)
        extras.append(QStringLiteral("cleanup connected in ") + milliseconds(cleanupConnect.value_or(0))
                      + QStringLiteral(" ms"));
    if (sttReady)
        extras.append(QStringLiteral("speech ready ") + milliseconds(*sttReady) + QStringLiteral(" ms after key down"));

    QString result = QStringLiteral("timeline: ") + parts.join(QStringLiteral(" \u00B7 ")) + QStringLiteral(" ms");
    if (!extras.isEmpty())
        result += QStringLiteral(" (") + extras.join(QStringLiteral(", ")) + QLatin1Char(')');
    return result;
}

QList<Stage> DictationTimeline::allStages()
{
    QList<Stage> stages;
    for (const auto& entry : stageTable)
        stages.append(entry.stage);
    return stages;
}

QString DictationTimeline::rawValue(Stage stage)
{
    return text(names(stage).raw);
}

std::optional<Stage> DictationTimeline::stageFromRawValue(QStringView raw)
{
    for (const auto& entry : stageTable)
        if (QStringView(entry.raw) == raw)
            return entry.stage;
    return std::nullopt;
}

QString DictationTimeline::label(Stage stage)
{
    return text(names(stage).label);
}

std::optional<QJsonObject> toJson(const DictationTimeline& timeline)
{
    QList<double> numbers{timeline.audioSeconds};
    numbers.append(timeline.after.values());
    for (const auto& optional : {timeline.cleanupConnect, timeline.sttReady})
        if (optional)
            numbers.append(*optional);
    const bool finite = std::all_of(numbers.begin(), numbers.end(), [](double n) { return std::isfinite(n); });
    if (!finite || !timeline.date.isValid())
        return std::nullopt;

    QJsonObject after;
    for (auto it = timeline.after.begin(); it != timeline.after.end(); ++it)
        after.insert(it.key(), it.value());
    QJsonObject object{
        {dateKey, secondsSinceReferenceDate(timeline.date)},
        {audioSecondsKey, timeline.audioSeconds},
        {pathKey, timeline.path},
        {afterKey, after},
    };
    if (timeline.cleanupReused)
        object.insert(cleanupReusedKey, *timeline.cleanupReused);
    if (timeline.cleanupConnect)
        object.insert(cleanupConnectKey, *timeline.cleanupConnect);
    if (timeline.sttReady)
        object.insert(sttReadyKey, *timeline.sttReady);
    return object;
}

std::optional<DictationTimeline> dictationTimelineFromJson(const QJsonObject& object)
{
    const auto date = referenceDateFromJson(object.value(dateKey));
    const auto audioSeconds = object.value(audioSecondsKey);
    const auto path = object.value(pathKey);
    const auto after = object.value(afterKey);
    if (!date || !audioSeconds.isDouble() || !path.isString() || !after.isObject())
        return std::nullopt;

    DictationTimeline timeline(*date, audioSeconds.toDouble(), path.toString());
    const auto stages = after.toObject();
    for (auto it = stages.begin(); it != stages.end(); ++it) {
        if (!it.value().isDouble())
            return std::nullopt;
        timeline.after.insert(it.key(), it.value().toDouble());
    }
    const auto reused = object.value(cleanupReusedKey);
    if (reused.isBool())
        timeline.cleanupReused = reused.toBool();
    else if (!reused.isUndefined() && !reused.isNull())
        return std::nullopt;
    if (!readOptionalNumber(object, cleanupConnectKey, timeline.cleanupConnect)
        || !readOptionalNumber(object, sttReadyKey, timeline.sttReady))
        return std::nullopt;
    return timeline;
}

} // namespace tovik
