#include "core/pipeline/voice_stats.h"

#include <cmath>
#include <limits>

namespace tovik {

namespace {

const QString kVersion = QStringLiteral("version");
const QString kSource = QStringLiteral("source");
const QString kSpeechSeconds = QStringLiteral("speechSeconds");
const QString kStartDelay = QStringLiteral("startDelay");
const QString kPauseCount = QStringLiteral("pauseCount");
const QString kPauseSeconds = QStringLiteral("pauseSeconds");
const QString kLongestPause = QStringLiteral("longestPause");
const QString kLoudness = QStringLiteral("loudnessDB");
const QString kDynamicRange = QStringLiteral("dynamicRangeDB");
const QString kPitchMedian = QStringLiteral("pitchMedianHz");
const QString kPitchRange = QStringLiteral("pitchRangeSemitones");
const QString kVoicedFrames = QStringLiteral("voicedFrames");

std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || std::abs(number) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

std::optional<double> number(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Absent or null reads as absent; any other non-number spoils the record.
bool optionalNumber(const QJsonObject& object, const QString& key, std::optional<double>& out)
{
    const auto value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    out = number(value);
    return out.has_value();
}

} // namespace

std::optional<double> VoiceStats::pace(int words) const
{
    if (speechSeconds < 1 || words < 1)
        return std::nullopt;
    return words / (speechSeconds / 60);
}

std::optional<double> VoiceStats::pausesPerMinute() const
{
    if (speechSeconds < 1)
        return std::nullopt;
    return pauseCount / (speechSeconds / 60);
}

std::optional<QJsonObject> toJson(const VoiceStats& stats)
{
    const double required[] = {stats.speechSeconds, stats.startDelay, stats.pauseSeconds, stats.longestPause};
    for (double value : required)
        if (!std::isfinite(value))
            return std::nullopt;
    QJsonObject object{
        {kVersion, stats.version},
        {kSource, stats.source == VoiceStats::Source::audio ? QStringLiteral("audio") : QStringLiteral("words")},
        {kSpeechSeconds, stats.speechSeconds},
        {kStartDelay, stats.startDelay},
        {kPauseCount, stats.pauseCount},
        {kPauseSeconds, stats.pauseSeconds},
        {kLongestPause, stats.longestPause},
        {kVoicedFrames, stats.voicedFrames},
    };
    const std::pair<const QString&, const std::optional<double>&> optionals[] = {
        {kLoudness, stats.loudnessDB},
        {kDynamicRange, stats.dynamicRangeDB},
        {kPitchMedian, stats.pitchMedianHz},
        {kPitchRange, stats.pitchRangeSemitones},
    };
    for (const auto& [key, value] : optionals) {
        if (!value)
            continue;
        if (!std::isfinite(*value))
            return std::nullopt;
        object.insert(key, *value);
    }
    return object;
}

std::optional<VoiceStats> voiceStatsFromJson(const QJsonObject& object)
{
    const auto version = integer(object.value(kVersion));
    const auto sourceName = object.value(kSource).toString();
    const auto speechSeconds = number(object.value(kSpeechSeconds));
    const auto startDelay = number(object.value(kStartDelay));
    const auto pauseCount = integer(object.value(kPauseCount));
    const auto pauseSeconds = number(object.value(kPauseSeconds));
    const auto longestPause = number(object.value(kLongestPause));
    const auto voicedFrames = integer(object.value(kVoicedFrames));
    if (!version || !speechSeconds || !startDelay || !pauseCount || !pauseSeconds || !longestPause || !voicedFrames)
        return std::nullopt;
    VoiceStats stats;
    if (sourceName == QStringLiteral("audio"))
        stats.source = VoiceStats::Source::audio;
    else if (sourceName == QStringLiteral("words"))
        stats.source = VoiceStats::Source::words;
    else
        return std::nullopt;
    stats.version = *version;
    stats.speechSeconds = *speechSeconds;
    stats.startDelay = *startDelay;
    stats.pauseCount = *pauseCount;
    stats.pauseSeconds = *pauseSeconds;
    stats.longestPause = *longestPause;
    stats.voicedFrames = *voicedFrames;
    if (!optionalNumber(object, kLoudness, stats.loudnessDB) || !optionalNumber(object, kDynamicRange, stats.dynamicRangeDB)
        || !optionalNumber(object, kPitchMedian, stats.pitchMedianHz)
        || !optionalNumber(object, kPitchRange, stats.pitchRangeSemitones))
        return std::nullopt;
    return stats;
}

} // namespace tovik
