#pragma once

#include <QJsonObject>
#include <optional>

namespace tovik {

// The voice statistics of one recording, stored with its dictation. The analysis that
// measures them belongs to the dictation pipeline; this is the stored record only.
struct VoiceStats {
    enum class Source { audio, words }; // what the numbers were measured from

    int version = 1;
    Source source = Source::audio;
    double speechSeconds = 0;
    double startDelay = 0;
    int pauseCount = 0;
    double pauseSeconds = 0;
    double longestPause = 0;
    std::optional<double> loudnessDB;
    std::optional<double> dynamicRangeDB;
    std::optional<double> pitchMedianHz;
    std::optional<double> pitchRangeSemitones;
    int voicedFrames = 0;

    // Words per minute of speech; absent below one second of speech or without words.
    std::optional<double> pace(int words) const;
    // Pauses per minute of speech; absent below one second of speech.
    std::optional<double> pausesPerMinute() const;

    bool operator==(const VoiceStats&) const = default;
};

// Keys are the field names, the source by its name ("audio", "words"). The four level and
// pitch values are left out when absent and may be missing when reading; every other key
// is required. Encoding gives nothing for a number that is not finite.
std::optional<QJsonObject> toJson(const VoiceStats& stats);
std::optional<VoiceStats> voiceStatsFromJson(const QJsonObject& object);

} // namespace tovik
