#include "core/pipeline/voice_stats.h"

#include <QJsonDocument>

#include <charconv>
#include <algorithm>
#include <cmath>
#include <string_view>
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

std::optional<int> integer(double number);

std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return integer(value.toDouble());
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

// The fields by their keys, for the quick reader.
enum class Field { version, source, speechSeconds, startDelay, pauseCount, pauseSeconds, longestPause, voicedFrames,
                   loudness, dynamicRange, pitchMedian, pitchRange, count };
constexpr int kRequiredFields = int(Field::voicedFrames) + 1;

constexpr std::pair<std::u16string_view, Field> kFields[] = {
    {u"version", Field::version},
    {u"source", Field::source},
    {u"speechSeconds", Field::speechSeconds},
    {u"startDelay", Field::startDelay},
    {u"pauseCount", Field::pauseCount},
    {u"pauseSeconds", Field::pauseSeconds},
    {u"longestPause", Field::longestPause},
    {u"voicedFrames", Field::voicedFrames},
    {u"loudnessDB", Field::loudness},
    {u"dynamicRangeDB", Field::dynamicRange},
    {u"pitchMedianHz", Field::pitchMedian},
    {u"pitchRangeSemitones", Field::pitchRange},
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// One JSON number at `at`, in the strict grammar; false when unsure. A negative zero is left
// to the general reader, which reads it as 0.
bool readNumber(const char16_t*& at, const char16_t* end, double& out)
{
    const char16_t* start = at;
    if (at < end && *at == u'-')
        ++at;
    if (at == end)
        return false;
    if (*at == u'0')
        ++at;
    else if (isDigit(*at))
        while (at < end && isDigit(*at))
            ++at;
    else
        return false;
    if (at < end && *at == u'.') {
        if (++at == end || !isDigit(*at))
            return false;
        while (at < end && isDigit(*at))
            ++at;
    }
    if (at < end && (*at == u'e' || *at == u'E')) {
        if (++at < end && (*at == u'+' || *at == u'-'))
            ++at;
        if (at == end || !isDigit(*at))
            return false;
        while (at < end && isDigit(*at))
            ++at;
    }
    char text[40];
    const auto length = at - start;
    if (length > qsizetype(sizeof text))
        return false;
    for (qsizetype i = 0; i < length; ++i)
        text[i] = char(start[i]);
    const auto [end_, error] = std::from_chars(text, text + length, out);
    return error == std::errc() && end_ == text + length && std::isfinite(out) && !(out == 0 && std::signbit(out));
}

std::optional<int> integer(double number)
{
    if (number != std::floor(number) || std::abs(number) > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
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

std::optional<VoiceStats> voiceStatsFromCompactText(QStringView text)
{
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    double values[int(Field::count)] = {};
    bool seen[int(Field::count)] = {};
    VoiceStats stats;
    if (at == end || *at++ != u'{')
        return std::nullopt;
    for (;;) {
        if (at == end || *at++ != u'"')
            return std::nullopt;
        const char16_t* keyStart = at;
        while (at < end && *at != u'"' && *at != u'\\')
            ++at;
        if (at == end || *at != u'"')
            return std::nullopt;
        const std::u16string_view key(keyStart, size_t(at - keyStart));
        ++at;
        const auto field = std::find_if(std::cbegin(kFields), std::cend(kFields),
                                        [&](const auto& entry) { return entry.first == key; });
        if (field == std::cend(kFields) || seen[int(field->second)])
            return std::nullopt;
        seen[int(field->second)] = true;
        if (at == end || *at++ != u':')
            return std::nullopt;
        if (field->second == Field::source) {
            const std::u16string_view rest(at, size_t(end - at));
            if (rest.starts_with(u"\"audio\""))
                stats.source = VoiceStats::Source::audio;
            else if (rest.starts_with(u"\"words\""))
                stats.source = VoiceStats::Source::words;
            else
                return std::nullopt;
            at += 7;
        } else if (!readNumber(at, end, values[int(field->second)])) {
            return std::nullopt;
        }
        if (at == end)
            return std::nullopt;
        const char16_t next = *at++;
        if (next == u'}')
            break;
        if (next != u',')
            return std::nullopt;
    }
    if (at != end)
        return std::nullopt;
    for (int field = 0; field < kRequiredFields; ++field)
        if (!seen[field])
            return std::nullopt;
    const auto version = integer(values[int(Field::version)]);
    const auto pauseCount = integer(values[int(Field::pauseCount)]);
    const auto voicedFrames = integer(values[int(Field::voicedFrames)]);
    if (!version || !pauseCount || !voicedFrames)
        return std::nullopt;
    stats.version = *version;
    stats.speechSeconds = values[int(Field::speechSeconds)];
    stats.startDelay = values[int(Field::startDelay)];
    stats.pauseCount = *pauseCount;
    stats.pauseSeconds = values[int(Field::pauseSeconds)];
    stats.longestPause = values[int(Field::longestPause)];
    stats.voicedFrames = *voicedFrames;
    const std::pair<Field, std::optional<double>&> optionals[] = {
        {Field::loudness, stats.loudnessDB},
        {Field::dynamicRange, stats.dynamicRangeDB},
        {Field::pitchMedian, stats.pitchMedianHz},
        {Field::pitchRange, stats.pitchRangeSemitones},
    };
    for (const auto& [field, out] : optionals)
        if (seen[int(field)])
            out = values[int(field)];
    return stats;
}

std::optional<VoiceStats> voiceStatsFromText(QStringView text)
{
    if (auto quick = voiceStatsFromCompactText(text))
        return quick;
    const auto document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return voiceStatsFromJson(document.object());
}

} // namespace tovik
