#include "core/pipeline/vad.h"

#include "core/audio/pcm.h"
#include "core/pipeline/voice_analysis.h"

#include <algorithm>
#include <cmath>

namespace tovik::VAD {

namespace {

int frameLength(const Settings& settings, int sampleRate)
{
    return std::max(1, int(settings.frameSeconds * sampleRate));
}

// Span times are frame counts times the frame length, whose rounding can put a span of
// exactly `minSpeech` (or a gap of exactly `hangover`) a hair on the wrong side.
constexpr double frameTimeSlack = 1e-9;

QList<Segment> segmentsAt(const std::vector<float>& levels, float threshold, const Settings& settings)
{
    QList<Segment> spans;
    const std::size_t n = levels.size();
    std::size_t i = 0;
    while (i < n) {
        if (levels[i] < threshold) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < n && levels[j] >= threshold)
            ++j;
        spans.append({double(i) * settings.frameSeconds, double(j) * settings.frameSeconds});
        i = j;
    }
    QList<Segment> joined;
    for (const Segment& span : spans) {
        if (!joined.isEmpty() && span.start - joined.last().end <= settings.hangover + frameTimeSlack)
            joined.last().end = span.end;
        else
            joined.append(span);
    }
    QList<Segment> kept;
    for (const Segment& span : joined)
        if (span.end - span.start >= settings.minSpeech - frameTimeSlack)
            kept.append(span);
    return kept;
}

} // namespace

QString rawValue(Tier tier)
{
    return tier == Tier::normal ? QStringLiteral("normal") : QStringLiteral("quiet");
}

QString Reading::description() const
{
    const QString voiced = voicedFrames ? QString::number(*voicedFrames) : QStringLiteral("not checked");
    const QString heard = tier ? QStringLiteral(", heard: ") + rawValue(*tier) : QStringLiteral(", heard nothing");
    return QString::asprintf("peak %.1f dBFS, noise floor %.1f, threshold %.1f (quiet %.1f, voiced frames ",
                             double(peakDB), double(floorDB), double(threshold), double(quietThreshold))
        + voiced + QStringLiteral(")") + heard;
}

std::vector<float> frameLevels(std::span<const float> samples, int sampleRate, const Settings& settings)
{
    const std::size_t length = std::size_t(frameLength(settings, sampleRate));
    std::vector<float> levels;
    levels.reserve((samples.size() + length - 1) / length);
    for (std::size_t start = 0; start < samples.size(); start += length) {
        const std::size_t count = std::min(length, samples.size() - start);
        float sum = 0;
        for (std::size_t i = 0; i < count; ++i)
            sum += samples[start + i] * samples[start + i];
        const float mean = sum / float(count);
        levels.push_back(mean > 0 ? std::max(20.0f * std::log10(std::sqrt(mean)), -100.0f) : -100.0f);
    }
    return levels;
}

Detection detect(std::span<const float> samples, int sampleRate, const Settings& settings)
{
    const std::vector<float> levels = frameLevels(samples, sampleRate, settings);
    Detection result;
    Reading& reading = result.reading;
    if (levels.empty()) {
        reading.threshold = settings.absoluteFloorDB;
        reading.quietThreshold = settings.quietFloorDB;
        return result;
    }
    std::vector<float> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    reading.peakDB = sorted.back();
    reading.floorDB = sorted[std::min(n / 10, n - 1)];
    reading.threshold = std::max(settings.absoluteFloorDB, reading.floorDB + settings.marginDB);
    reading.quietThreshold = std::max(settings.quietFloorDB, reading.floorDB + settings.quietMarginDB);

    result.segments = segmentsAt(levels, reading.threshold, settings);
    if (!result.segments.isEmpty()) {
        reading.tier = Tier::normal;
        return result;
    }
    if (settings.quietFloorDB < settings.absoluteFloorDB && reading.quietThreshold <= reading.peakDB) {
        QList<Segment> quiet = segmentsAt(levels, reading.quietThreshold, settings);
        if (!quiet.isEmpty()) {
            const int voiced = int(VoiceAnalysis::pitchTrack(samples, sampleRate, quiet, 120).size());
            reading.voicedFrames = voiced;
            if (voiced >= settings.quietVoicedFrames) {
                reading.tier = Tier::quiet;
                result.segments = std::move(quiet);
            }
        }
    }
    return result;
}

QList<Segment> segments(std::span<const float> samples, int sampleRate, const Settings& settings)
{
    return detect(samples, sampleRate, settings).segments;
}

bool hasSpeech(const QByteArray& pcm, const Settings& settings)
{
    const std::vector<float> samples = PCM::floats(pcm);
    return !detect(samples, PCM::sampleRate, settings).segments.isEmpty();
}

Reading reading(const QByteArray& pcm, const Settings& settings)
{
    const std::vector<float> samples = PCM::floats(pcm);
    return detect(samples, PCM::sampleRate, settings).reading;
}

QByteArray compact(const QByteArray& pcm, double padding, double maxPause, const Settings& settings)
{
    const std::vector<float> samples = PCM::floats(pcm);
    const QList<Segment> found = detect(samples, PCM::sampleRate, settings).segments;
    if (found.isEmpty())
        return pcm;
    const double rate = PCM::sampleRate;
    const double total = double(samples.size()) / rate;
    std::vector<float> kept;
    kept.reserve(samples.size());
    for (qsizetype k = 0; k < found.size(); ++k) {
        const Segment& segment = found[k];
        double start = segment.start - padding;
        if (k > 0) {
            const double gap = segment.start - found[k - 1].end;
            start = gap <= maxPause ? segment.start : segment.start - maxPause / 2;
        }
        double end = segment.end + padding;
        if (k + 1 < found.size()) {
            const double gap = found[k + 1].start - segment.end;
            end = gap <= maxPause ? found[k + 1].start : segment.end + maxPause / 2;
        }
        const auto from = std::size_t(std::max(start, 0.0) * rate);
        const auto to = std::min(std::size_t(std::min(end, total) * rate), samples.size());
        if (from < to)
            kept.insert(kept.end(), samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(to));
    }
    return PCM::dataFromFloats(kept);
}

} // namespace tovik::VAD
