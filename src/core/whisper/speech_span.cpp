#include "core/whisper/speech_span.h"

#include "core/pipeline/vad.h"
#include "core/whisper/log_mel.h"

#include <algorithm>
#include <cmath>

namespace tovik::whisper {

namespace {

constexpr double frameSeconds = 0.02;

std::size_t toSamples(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate);
}

// The sample in [from, to) at the start of the quietest 20 ms frame.
std::size_t quietestPoint(std::span<const float> samples, std::size_t from, std::size_t to)
{
    const std::size_t frame = toSamples(frameSeconds);
    std::size_t best = to;
    double bestEnergy = INFINITY;
    for (std::size_t at = from; at + frame <= to; at += frame) {
        double energy = 0;
        for (std::size_t i = at; i < at + frame; ++i)
            energy += double(samples[i]) * samples[i];
        if (energy < bestEnergy) {
            bestEnergy = energy;
            best = at + frame / 2;
        }
    }
    return std::min(best, to);
}

} // namespace

std::optional<SampleRange> speechSpan(std::span<const float> samples, double paddingSeconds)
{
    const QList<VAD::Segment> found = VAD::segments(samples, sampleRate);
    if (found.isEmpty())
        return std::nullopt;
    const std::size_t padding = toSamples(paddingSeconds);
    const std::size_t first = toSamples(found.first().start);
    const std::size_t last = std::min(samples.size(), toSamples(found.last().end));
    SampleRange range{first > padding ? first - padding : 0, std::min(samples.size(), last + padding)};
    if (range.end <= range.begin)
        return std::nullopt;
    return range;
}

std::optional<std::size_t> segmentEnd(std::span<const float> samples, const SegmentRule& rule)
{
    const double seconds = double(samples.size()) / sampleRate;
    const QList<VAD::Segment> found = VAD::segments(samples, sampleRate);
    if (seconds >= rule.maxSeconds) {
        // Cut where it is quietest in the last 5 s: a word is seldom split there.
        const std::size_t end = samples.size();
        const std::size_t from = end > toSamples(5.0) ? end - toSamples(5.0) : 0;
        return quietestPoint(samples, from, end);
    }
    double speech = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        speech += found[i].end - found[i].start;
        const double pauseEnd = i + 1 < found.size() ? found[i + 1].start : seconds;
        if (speech >= rule.minSpeech && pauseEnd - found[i].end >= rule.minPause)
            return std::min(samples.size(), toSamples(found[i].end + rule.minPause / 2));
    }
    return std::nullopt;
}

std::vector<SampleRange> windowPieces(std::span<const float> samples, double maxSeconds)
{
    std::vector<SampleRange> pieces;
    const std::size_t limit = toSamples(maxSeconds);
    std::size_t begin = 0;
    while (samples.size() - begin > limit) {
        const std::size_t end = begin + limit;
        const std::size_t cut = quietestPoint(samples, end - toSamples(std::min(5.0, maxSeconds / 2)), end);
        pieces.push_back({begin, cut});
        begin = cut;
    }
    if (begin < samples.size() || pieces.empty())
        pieces.push_back({begin, samples.size()});
    return pieces;
}

} // namespace tovik::whisper
