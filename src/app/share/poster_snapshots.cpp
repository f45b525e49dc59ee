#include "app/share/poster_snapshots.h"

#include "app/share/poster_file.h"
#include "app/share/share_sheet.h"
#include "ui/render/offscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace tovik::PosterSnapshots {

using namespace Qt::StringLiterals;

namespace {

// SplitMix64 in unsigned 64-bit arithmetic: every sum and product wraps, none overflows.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : m_state(0x2545F4914F6CDD1DULL + std::uint64_t(seed)) {}
    double uniform()
    {
        m_state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }
    double gauss()
    {
        double u1 = uniform();
        while (u1 == 0)
            u1 = uniform();
        const double u2 = uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::uint64_t m_state;
};

QDateTime noon(int year, int month, int day)
{
    const QDateTime at(QDate(year, month, day), QTime(12, 0));
    return at.isValid() ? at : QDateTime::currentDateTime();
}

InsightsPeriod period(int words, double audioSeconds, int wpm)
{
    InsightsPeriod p;
    p.words = words;
    p.audioSeconds = audioSeconds;
    p.wpm = wpm;
    return p;
}

} // namespace

QList<PrintStroke> strokes(int count, std::uint32_t seed, double pace0, double pace1, double sec0, double sec1)
{
    QList<PrintStroke> out;
    if (count <= 0)
        return out;
    Generator g(seed);
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? 0 : double(i) / (count - 1);
        PrintStroke s;
        s.seconds = std::clamp(std::exp(std::log(sec0 + (sec1 - sec0) * t) + 0.6 * g.gauss()), 1.2, 80.0);
        s.pace = std::clamp(pace0 + (pace1 - pace0) * t + 14 * g.gauss(), 60.0, 220.0);
        const double softRaw = std::max(0.0, -0.75 * std::log(g.uniform() + 0.000001));
        const double w = 4.4 + 1.3 * g.gauss();
        const int pauses = std::min(int(s.seconds / 7 + 2 * g.uniform()), 7);
        QList<std::pair<double, double>> gaps;
        for (int k = 0; k < pauses; ++k) {
            const double c = 0.1 + 0.8 * g.uniform();
            const double h = (0.008 + 0.012 * g.uniform()) * 0.5;
            gaps.append({c - h, c + h});
        }
        std::stable_sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& gap : gaps)
            if (s.gaps.isEmpty() || gap.first >= s.gaps.last().second + 0.05)
                s.gaps.append(gap);
        s.loud = 0.72 + 0.28 * g.uniform();
        s.seed = std::uint32_t(g.uniform() * 4294967295.0);
        s.soft = std::clamp((softRaw - 0.6) / 3.2, 0.0, 1.0);
        s.wobble = 0.9 * std::clamp((w - 3) / 6, 0.0, 1.0);
        out.append(s);
    }
    return out;
}

QList<std::pair<QString, SharePosterSpec>> samples(const QDateTime& now)
{
    using Kind = InsightsProfile::Kind;
    SharePosterSpec after{period(6240, (6240.0 / 41 - 108) * 60, 148), InsightsRange::week, 23, u"Tamsel"_s,
                          Kind::sprinter, QPointF(0.22, 0.13), strokes(372, 5, 158, 166, 7.9, 7.6), 18000,
                          noon(2026, 10, 20)};
    SharePosterSpec before{period(1640, 840, 116), InsightsRange::week, 5, u"Tamsel"_s, std::nullopt, std::nullopt,
                           strokes(118, 23, 138, 146, 9.6, 9.4), 1640, noon(2026, 9, 7)};
    SharePosterSpec month{period(2310, (2310.0 / 41 - 41) * 60, 131), InsightsRange::month, 1, QString(),
                          Kind::storyteller, QPointF(0.8, 0.84), strokes(40, 9, 120, 130, 20, 24), 9000, now};
    return {{u"poster-after"_s, after}, {u"poster-before"_s, before}, {u"poster-unnamed-month"_s, month}};
}

void render(const QDir& folder)
{
    QDir().mkpath(folder.absolutePath());
    const QList<std::pair<QString, SharePosterSpec>> list = samples(QDateTime::currentDateTime());
    for (const auto& [name, spec] : list)
        PosterFile::writePng(renderSharePoster(spec), folder.filePath(name + u".png"_s));
    const QImage poster = renderSharePoster(list.first().second);
    if (!poster.isNull()) {
        ui::RenderOptions options;
        options.scale = 2;
        const QImage sheet = ui::renderImage(ShareSheet({.image = poster, .fileName = u"x.png"_s, .onClose = [] {}}), options);
        PosterFile::writePng(sheet, folder.filePath(u"share-sheet.png"_s));
    }
    std::printf("Wrote the share poster to %s\n", qPrintable(folder.absolutePath()));
    std::fflush(stdout);
}

} // namespace tovik::PosterSnapshots
