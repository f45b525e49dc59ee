#include "core/pipeline/voice_analysis.h"

#include "core/audio/pcm.h"

#include <algorithm>
#include <cmath>

namespace tovik::VoiceAnalysis {

namespace {

// Speech frames' levels: the frames each segment covers.
std::vector<double> speechLevels(const VAD::Settings& vad, std::span<const float> samples, int sampleRate,
                                 const QList<VAD::Segment>& segments)
{
    const std::vector<float> levels = VAD::frameLevels(samples, sampleRate, vad);
    std::vector<double> chosen;
    for (const VAD::Segment& segment : segments) {
        const auto from = std::size_t(std::max(0.0, std::floor(segment.start / vad.frameSeconds)));
        const auto to = std::min(levels.size(), std::size_t(std::floor(segment.end / vad.frameSeconds)));
        for (std::size_t i = from; i < to; ++i)
            chosen.push_back(levels[i]);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// One YIN estimate for the frame at p, or none.
std::optional<double> framePitch(std::span<const float> x, std::size_t p, int window, int tauMin, int tauMax, int rate,
                                 std::vector<float>& d, std::vector<float>& c)
{
    for (int tau = 1; tau <= tauMax; ++tau) {
        const float* a = x.data() + p;
        const float* b = a + tau;
        float sum = 0;
        for (int j = 0; j < window; ++j) {
            const float diff = a[j] - b[j];
            sum += diff * diff;
        }
        d[std::size_t(tau)] = sum;
    }
    float running = 0;
    for (int tau = 1; tau <= tauMax; ++tau) {
        running += d[std::size_t(tau)];
        c[std::size_t(tau)] = running > 0 ? d[std::size_t(tau)] * float(tau) / running : 1.0f;
    }
    int tau = tauMin;
    while (tau <= tauMax && !(c[std::size_t(tau)] < 0.15f))
        ++tau;
    if (tau > tauMax)
        return std::nullopt;
    while (tau + 1 <= tauMax && c[std::size_t(tau + 1)] < c[std::size_t(tau)])
        ++tau;
    double lag = tau;
    if (tau >= 2 && tau < tauMax) {
        const double a = c[std::size_t(tau - 1)];
        const double b = c[std::size_t(tau)];
        const double e = c[std::size_t(tau + 1)];
        const double den = a - 2 * b + e;
        if (den != 0)
            lag = tau + (a - e) * 0.5 / den;
    }
    const double pitch = double(rate) / lag;
    if (pitch >= 61.75 && pitch <= 472.5)
        return pitch;
    return std::nullopt;
}

} // namespace

double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    if (sorted.size() == 1)
        return sorted.front();
    const double position = p * double(sorted.size() - 1);
    const auto lower = std::size_t(std::floor(position));
    const std::size_t upper = lower + 1;
    if (upper >= sorted.size())
        return sorted[lower];
    const double f = position - double(lower);
    return (1 - f) * sorted[lower] + f * sorted[upper];
}

void fillTiming(VoiceStats& stats, const QList<std::pair<double, double>>& spans)
{
    stats.speechSeconds = 0;
    stats.pauseCount = 0;
    stats.pauseSeconds = 0;
    stats.longestPause = 0;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        stats.speechSeconds += spans[i].second - spans[i].first;
        if (i == 0)
            continue;
        const double gap = spans[i].first - spans[i - 1].second;
        if (gap >= pauseThreshold) {
            stats.pauseCount += 1;
            stats.pauseSeconds += gap;
            stats.longestPause = std::max(stats.longestPause, gap);
        }
    }
}

std::vector<double> pitchTrack(std::span<const float> samples, int sampleRate, const QList<VAD::Segment>& segments,
                               int maxFrames)
{
    const int r = sampleRate;
    const int window = int(std::floor(r * 0.04));
    const int hop = std::max(1, int(std::floor(r * 0.02)));
    const int tauMin = r / 450;
    const int tauMax = r / 65;
    const std::size_t n = samples.size();

    std::vector<std::size_t> starts;
    for (const VAD::Segment& segment : segments) {
        const auto segmentEnd = std::min(n, std::size_t(std::max(0.0, std::floor(segment.end * r))));
        for (auto p = std::size_t(std::max(0.0, std::floor(segment.start * r))); p + std::size_t(window) <= segmentEnd;
             p += std::size_t(hop)) {
            if (p + std::size_t(window) + std::size_t(tauMax) + 1 <= n)
                starts.push_back(p);
        }
    }
    if (starts.empty() || maxFrames <= 0)
        return {};
    if (starts.size() > std::size_t(maxFrames)) {
        std::vector<std::size_t> spread;
        const double step = double(starts.size()) / double(maxFrames);
        for (int i = 0; i < maxFrames; ++i)
            spread.push_back(starts[std::size_t(std::floor(double(i) * step))]);
        starts = std::move(spread);
    }
    std::vector<float> d(std::size_t(tauMax) + 1, 0);
    std::vector<float> c(std::size_t(tauMax) + 1, 1);
    std::vector<double> pitches;
    for (std::size_t p : starts)
        if (const auto pitch = framePitch(samples, p, window, tauMin, tauMax, r, d, c))
            pitches.push_back(*pitch);
    return pitches;
}

std::optional<VoiceStats> analyze(std::span<const float> samples, int sampleRate)
{
    if (samples.size() < std::size_t(sampleRate / 10))
        return std::nullopt;
    const VAD::Settings vad;
    const QList<VAD::Segment> segments = VAD::detect(samples, sampleRate, vad).segments;
    if (segments.isEmpty())
        return std::nullopt;

    VoiceStats stats;
    QList<std::pair<double, double>> spans;
    for (const VAD::Segment& segment : segments)
        spans.append({segment.start, segment.end});
    fillTiming(stats, spans);
    stats.startDelay = segments.first().start;

    const std::vector<double> levels = speechLevels(vad, samples, sampleRate, segments);
    if (!levels.empty()) {
        stats.loudnessDB = percentile(levels, 0.5);
        stats.dynamicRangeDB = percentile(levels, 0.9) - percentile(levels, 0.1);
    }

    std::vector<double> pitches = pitchTrack(samples, sampleRate, segments, 600);
    stats.voicedFrames = int(pitches.size());
    if (pitches.size() >= 10) {
        std::sort(pitches.begin(), pitches.end());
        const double median = percentile(pitches, 0.5);
        std::vector<double> kept;
        for (double pitch : pitches)
            if (pitch > median / 1.9 && pitch < median * 1.9)
                kept.push_back(pitch);
        if (kept.size() >= 10) {
            stats.pitchMedianHz = percentile(kept, 0.5);
            stats.pitchRangeSemitones = 12 * std::log2(percentile(kept, 0.9) / percentile(kept, 0.1));
        }
    }
    return stats;
}

std::optional<VoiceStats> analyze(const QByteArray& pcm)
{
    const std::vector<float> samples = PCM::floats(pcm);
    return analyze(samples, PCM::sampleRate);
}

std::optional<VoiceStats> fromWordTimings(const QList<TranscriptWord>& words, double audioDuration)
{
    const std::optional<double> limit = audioDuration > 0 ? std::optional(audioDuration + 0.5) : std::nullopt;
    QList<TranscriptWord> kept;
    for (const TranscriptWord& word : words)
        if (word.start < word.end && (!limit || word.start < *limit))
            kept.append(word);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TranscriptWord& a, const TranscriptWord& b) { return a.start < b.start; });
    if (kept.isEmpty())
        return std::nullopt;
    QList<std::pair<double, double>> spans;
    for (const TranscriptWord& word : kept) {
        if (!spans.isEmpty() && word.start - spans.last().second < 0.25)
            spans.last().second = std::max(spans.last().second, word.end);
        else
            spans.append({word.start, word.end});
    }
    VoiceStats stats;
    stats.source = VoiceStats::Source::words;
    fillTiming(stats, spans);
    stats.startDelay = std::max(0.0, kept.first().start);
    return stats;
}

} // namespace tovik::VoiceAnalysis
