#include "core/insights/voice_print.h"

#include "core/insights/word_rules.h"

#include <algorithm>

namespace tovik::InsightsEngine {
namespace {

// SplitMix64: small, fast and the same everywhere, so a print looks the same every time.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) / 9007199254740992.0; }

private:
    std::uint64_t state_;
};

PrintStroke strokeOf(const RecordDigest& digest, std::optional<double> typical)
{
    const InsightsRow& record = *digest.row;
    const double d = record.audioDuration;
    const int w = digest.spokenWords;
    const VoiceStats* v = digest.voice;
    int softeners = 0;
    for (const int n : digest.softeners)
        softeners += n;

    PrintStroke stroke;
    stroke.seconds = d;
    const double t = v && v->speechSeconds >= 1.0 && w > 0 ? v->speechSeconds : d;
    stroke.pace = std::clamp(double(w) / (t / 60.0), 60.0, 220.0);
    stroke.soft = w > 0 ? std::clamp((100.0 * softeners / w - 0.6) / 3.2, 0.0, 1.0) : 0.0;
    const double range = v && v->pitchRangeSemitones ? *v->pitchRangeSemitones : typical.value_or(4.0);
    stroke.wobble = 0.9 * std::clamp((range - 3.0) / 6.0, 0.0, 1.0);

    const std::uint64_t a = record.id ? std::uint64_t(*record.id) * 2654435761ULL : 0;
    const std::uint64_t b = std::uint64_t(record.createdAt.toMSecsSinceEpoch() / 1000);
    stroke.seed = std::uint32_t(a + b);

    SplitMix random(stroke.seed);
    random.next();
    const int pauses = v ? std::min(v->pauseCount, 7) : 0;
    QList<std::pair<double, double>> gaps;
    for (int i = 0; i < pauses; ++i) {
        const double centre = 0.1 + 0.8 * random.uniform();
        const double half = (0.008 + 0.012 * random.uniform()) / 2.0;
        gaps.append({centre - half, centre + half});
    }
    std::stable_sort(gaps.begin(), gaps.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& gap : gaps)
        if (stroke.gaps.isEmpty() || stroke.gaps.last().second + 0.05 <= gap.first)
            stroke.gaps.append(gap);

    if (v && v->loudnessDB)
        stroke.loud = 0.72 + 0.28 * std::clamp((*v->loudnessDB + 42.0) / 30.0, 0.0, 1.0);
    else
        stroke.loud = 0.72 + 0.28 * random.uniform();
    return stroke;
}

} // namespace

QList<PrintStroke> strokes(const QList<DictationRecord>& records, std::optional<double> typical)
{
    const HistoryDigest history(records);
    return strokes(everyOf(history), typical);
}

QList<PrintStroke> strokes(const Digests& records, std::optional<double> typical)
{
    const qsizetype count = records.size();
    const qsizetype sampled = std::min<qsizetype>(count, 900);
    QList<PrintStroke> result;
    for (qsizetype i = 0; i < sampled; ++i) {
        const RecordDigest& digest = *records[count > 900 ? i * count / 900 : i];
        if (digest.row->audioDuration >= 0.5)
            result.append(strokeOf(digest, typical));
    }
    return result;
}

} // namespace tovik::InsightsEngine
