#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace tovik::whisper {

// Where the speech of a take lies, so that the model sees neither the quiet before the
// first word nor after the last (a long quiet tail is where the decoder makes up text).
struct SampleRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    std::size_t size() const { return end - begin; }
    bool operator==(const SampleRange&) const = default;
};

// The span from the first to the last speech the voice detector hears, widened by
// `paddingSeconds` on each side within the take; none when it hears no speech at all
// (silence, breath and room tone give no text).
std::optional<SampleRange> speechSpan(std::span<const float> samples, double paddingSeconds = 0.3);

// Where to end a segment of a take that is still being spoken, so that it can be
// transcribed while the user goes on: after a pause of at least `minPause` that follows
// at least `minSpeech` seconds of speech, or, once the audio reaches `maxSeconds`, at its
// quietest moment in the last few seconds (a segment must fit the model's window). None
// while the segment should grow. The cut lies inside the pause, so no word is split. A
// pause of 0.3 s is where a take usually ends before the key is let go: its decode starts
// before the release instead of after it, and the cuts it adds between phrases cost no words
// in the measurement.
struct SegmentRule {
    double minPause = 0.3;
    double minSpeech = 2.0;
    double maxSeconds = 20.0;

    bool operator==(const SegmentRule&) const = default;
};
std::optional<std::size_t> segmentEnd(std::span<const float> samples, const SegmentRule& rule = {});

// Pieces of at most `maxSeconds` for audio longer than the model's window, each cut at the
// quietest moment near its end.
std::vector<SampleRange> windowPieces(std::span<const float> samples, double maxSeconds = 28.0);

} // namespace tovik::whisper
