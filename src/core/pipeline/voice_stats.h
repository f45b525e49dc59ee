#pragma once

#include <QJsonObject>
#include <QStringView>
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

// Reads the statistics from their stored JSON text, as voiceStatsFromJson() reads the object
// in it; nothing when the text is not a JSON object.
std::optional<VoiceStats> voiceStatsFromText(QStringView text);
// The quick reader voiceStatsFromText() tries first: only the compact form toJson() writes
// (one flat object, no spaces, plain keys, each once). Gives nothing whenever it is unsure;
// what it gives is what the general reader gives.
std::optional<VoiceStats> voiceStatsFromCompactText(QStringView text);

} // namespace tovik
