#include "app/reveal/fingerprint.h"

#include "ui/draw/pixel_scale.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

namespace tovik {

using std::numbers::pi;

namespace FingerprintDrawing {

namespace {

double clamp01(double x)
{
    return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
}

struct Stop {
    double pace;
    QRgb teal, night, day;
};
constexpr std::array<Stop, 6> ramp{{
    {90, 0x7F9B96, 0x6E777A, 0x3B4346},
    {120, 0x9FC0B8, 0x5E8781, 0x3F5F5B},
    {140, 0x86D0BA, 0x1E8F7C, 0x0E6B5E},
    {153, 0x62DDB9, 0x22AE8E, 0x0B8A6F},
    {165, 0x3FF2BE, 0x31D0A3, 0x10B387},
    {184, 0xD2FFF0, 0xA6FADF, 0x2BE3AE},
}};

QRgb stopColor(const Stop& s, Palette palette)
{
    switch (palette) {
    case Palette::teal:
        return s.teal;
    case Palette::night:
        return s.night;
    case Palette::day:
        return s.day;
    }
    return s.teal;
}

} // namespace

Spiral::Spiral(double size, int turns)
{
    const double cx = 0.5 * size, cy = 0.51 * size;
    const double r0 = 0.03 * size, rmax = 0.45 * size;
    b = (rmax - r0) / std::max(turns, 1);
    const auto radius = [&](double theta) { return r0 + b * theta / (2 * pi); };
    double theta = 0;
    double s = 0;
    std::optional<QPointF> last;
    if (!(size > 0))
        return;
    while (radius(theta) <= rmax) {
        const double r = radius(theta);
        const double x = cx + r * std::cos(theta) * (0.82 + 0.05 * std::sin(2 * theta + 0.6));
        const double y = cy + r * std::sin(theta) * (1 + 0.035 * std::cos(3 * theta + 1.2)) + 0.06 * r * std::min(std::sin(theta), 0.0);
        if (last)
            s += std::hypot(x - last->x(), y - last->y());
        pts.push_back({x, y, s});
        last = QPointF(x, y);
        theta += 1.2 / std::max(r, 4.0);
    }
    length = s;
}

std::pair<QPointF, QPointF> Spiral::along(double d) const
{
    if (pts.size() < 2)
        return {pts.empty() ? QPointF() : QPointF(pts[0].x, pts[0].y), QPointF(0, 1)};
    // The first point whose distance is past d closes the segment that holds d.
    const auto it = std::upper_bound(pts.begin() + 1, pts.end() - 1, d,
                                     [](double v, const SpiralPoint& p) { return v < p.s; });
    const SpiralPoint& q = *it;
    const SpiralPoint& p = *(it - 1);
    const double f = clamp01((d - p.s) / std::max(q.s - p.s, 1e-6));
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double len = std::max(std::hypot(dx, dy), 1e-6);
    return {QPointF(p.x + dx * f, p.y + dy * f), QPointF(-dy / len, dx / len)};
}

std::shared_ptr<const Spiral> spiral(double size, int turns)
{
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Spiral>> cache;
    const QString key = QString::number(qint64(std::max(size * 10, 0.0))) + u'_' + QString::number(turns);
    QMutexLocker held(&lock);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    auto built = std::make_shared<const Spiral>(size, turns);
    cache.insert(key, built);
    return built;
}

int turnsFor(qsizetype strokes)
{
    const qsizetype n = std::max<qsizetype>(strokes, 1);
    return int(std::clamp<double>(std::round(double(n) / 40 + 8), 9, 18));
}

Layout layout(const QList<QList<PrintStroke>>& sets, double size)
{
    qsizetype n = 1;
    for (const QList<PrintStroke>& set : sets)
        n = std::max(n, set.size());
    Layout out;
    out.sp = spiral(size, turnsFor(n));
    const Spiral& sp = *out.sp;
    out.w = std::max(0.36 * sp.b, 0.6);
    out.gap = std::min(0.3 * sp.length / double(n), std::max(1.15 * out.w, 1.2));
    std::optional<double> k;
    for (const QList<PrintStroke>& set : sets) {
        if (set.isEmpty())
            continue;
        double seconds = 0;
        for (const PrintStroke& s : set)
            seconds += s.seconds;
        const double room = 0.99 * sp.length - out.gap * double(set.size());
        const double candidate = seconds >= 1 ? room / seconds : room;
        k = k ? std::min(*k, candidate) : candidate;
    }
    out.k = k && std::isfinite(*k) ? std::max(*k, 0.0001) : 1;
    return out;
}

QColor paceColor(double pace, Palette palette)
{
    if (std::isnan(pace) || pace <= ramp.front().pace)
        return QColor(stopColor(ramp.front(), palette));
    if (pace > ramp.back().pace)
        return QColor(stopColor(ramp.back(), palette));
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        if (pace > ramp[i].pace)
            continue;
        const double f = (pace - ramp[i - 1].pace) / (ramp[i].pace - ramp[i - 1].pace);
        const QColor a(stopColor(ramp[i - 1], palette)), b(stopColor(ramp[i], palette));
        const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
        return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
    }
    return QColor(stopColor(ramp.back(), palette));
}

std::pair<double, double> seedNumbers(std::uint32_t seed)
{
    // All of it in unsigned 64 bits: the sums wrap, nothing overflows.
    std::uint64_t state = std::uint64_t(seed) + 0x2545F4914F6CDD1DULL;
    const auto next = [&state] {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    };
    const double r1 = next();
    const double r2 = next();
    return {r1, r2};
}

std::vector<StrokeRun> strokeRuns(const PrintStroke& s, const Spiral& sp, double A, double len, double w, double u1)
{
    std::vector<StrokeRun> runs;
    if (!(len > 0))
        return runs;
    const auto [r1, r2] = seedNumbers(s.seed);
    const double f = 2 * pi * (1 + 0.125 * s.seconds) * (0.8 + 0.4 * r1);
    const double phi = 100 * r2;
    const double m = std::max(s.seconds / 5, 1.4);
    const double e = 0.33 * s.soft + 0.05;
    const double p = s.soft < 0.3 ? 0.3 : 0.75;
    const double cap = std::min(2.5 / len, 0.035);

    std::vector<std::pair<double, double>> pieces;
    double at = 0;
    for (const auto& [g0, g1] : s.gaps) {
        pieces.emplace_back(at, g0);
        at = g1;
    }
    pieces.emplace_back(at, 1.0);

    std::vector<QPointF> left, right;
    std::vector<double> alpha;
    for (const auto& [a, b] : pieces) {
        const double d = std::min(u1, b) - a;
        if (d < 0.008)
            continue;
        const int n = std::max(int(std::ceil(len * d / 1.6)), 3);
        left.clear();
        right.clear();
        alpha.clear();
        for (int j = 0; j <= n; ++j) {
            const double u = a + d * j / n;
            const double t = clamp01(std::min(u / e, (1 - u) / e));
            const double c = clamp01(std::min(a > 0 ? (u - a) / cap : 1.0, b < 1 ? (b - u) / cap : 1.0));
            const double s1 = std::sin(phi + m * u * pi);
            const double s2 = std::sin(1.3 * phi + m * u * 2.7);
            const double s3 = std::sin(phi + f * u);
            const auto [point, normal] = sp.along(A + len * u);
            const QPointF centre = point + normal * (w * s.wobble * s3);
            const double h = std::max(std::sqrt(c) * std::pow(t, p) * (0.62 + 0.38 * std::abs(s1) * (0.7 + 0.3 * s2)) * s.loud * w, 0.22);
            const double o = s.soft < 0.3 ? 1 : 1 - 0.74 * s.soft * (1 - t);
            left.push_back(centre + normal * h);
            right.push_back(centre - normal * h);
            alpha.push_back(std::round(6 * o) / 6);
        }
        // Runs of equal opacity share their boundary sample.
        const std::size_t last = alpha.size() - 1;
        std::size_t from = 0;
        for (std::size_t j = 1; j <= last; ++j) {
            if (j < last && alpha[j] == alpha[from])
                continue;
            StrokeRun run;
            run.opacity = alpha[from];
            for (std::size_t k = from; k <= j; ++k)
                run.polygon << left[k];
            for (std::size_t k = j + 1; k-- > from;)
                run.polygon << right[k];
            runs.push_back(std::move(run));
            from = j;
        }
    }
    return runs;
}

std::vector<Placed> placed(const QList<PrintStroke>& strokes, const Layout& layout, double drawn)
{
    std::vector<Placed> out;
    if (strokes.isEmpty() || !(drawn > 0) || !layout.sp)
        return out;
    const double total = std::min(drawn, 1.0) * double(strokes.size());
    double a = 0;
    for (qsizetype i = 0; i < strokes.size(); ++i) {
        if (total <= double(i))
            break;
        const double len = layout.k * strokes[i].seconds;
        if (a + len > layout.sp->length)
            break;
        out.push_back({i, a, len, std::min(total - double(i), 1.0)});
        a += len + layout.gap;
    }
    return out;
}

namespace {

void fillStroke(QPainter& painter, const PrintStroke& stroke, const Layout& l, const Placed& at, Palette palette, double base)
{
    const QColor color = paceColor(stroke.pace, palette);
    for (const StrokeRun& run : strokeRuns(stroke, *l.sp, at.start, at.length, l.w, at.u1)) {
        painter.setOpacity(base * run.opacity);
        painter.setBrush(color);
        painter.drawPolygon(run.polygon, Qt::WindingFill);
    }
}

// The whole strokes of the print being drawn in, at one pixel scale: the reveal card shows one
// print at a time, kept at the few scales it is drawn at (at rest and while its seal stamps
// down, scaled). Each also keeps the image as it was first made: a run played again starts
// from there (an update's old strokes) instead of drawing them all again.
// The strokes are held, not only pointed at: a list freed while its image is kept could
// hand its address to another print, which would then be drawn over the old one's image.
struct KeptStrokes {
    QList<PrintStroke> strokes;
    Palette palette = Palette::teal;
    double side = 0;
    int scale = 0;
    QImage image;
    qsizetype whole = 0; // strokes drawn into the image, from the first
    QImage first;
    qsizetype firstWhole = 0;

    bool holds(const QList<PrintStroke>& s, Palette p, double sd, int sc) const
    {
        return strokes.constData() == s.constData() && strokes.size() == s.size() && palette == p && side == sd
               && scale == sc;
    }
};

std::vector<KeptStrokes>& kept()
{
    static std::vector<KeptStrokes> k;
    return k;
}

void drawStrokes(QImage& image, int scale, const QList<PrintStroke>& strokes, Palette palette, const Layout& l,
                 const std::vector<Placed>& at, qsizetype from, qsizetype to)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.scale(scale, scale);
    for (qsizetype i = from; i < to; ++i)
        fillStroke(painter, strokes[at[std::size_t(i)].index], l, at[std::size_t(i)], palette, 1);
}

// The image holding the first `whole` strokes, drawn on from the last frame's where it can be.
const QImage& keptStrokes(const QList<PrintStroke>& strokes, Palette palette, double side, int scale, const Layout& l,
                          const std::vector<Placed>& at, qsizetype whole)
{
    std::vector<KeptStrokes>& all = kept();
    auto it = std::find_if(all.begin(), all.end(), [&](const KeptStrokes& k) { return k.holds(strokes, palette, side, scale); });
    if (it == all.end()) {
        if (all.size() >= 3)
            all.erase(all.begin());
        const int pixels = int(std::ceil(side * scale));
        all.push_back(KeptStrokes{strokes, palette, side, scale,
                                  QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied), 0, {}, 0});
        it = all.end() - 1;
        it->image.fill(Qt::transparent);
        drawStrokes(it->image, scale, strokes, palette, l, at, 0, whole);
        it->whole = whole;
        it->first = it->image;
        it->firstWhole = whole;
        return it->image;
    }
    KeptStrokes& k = *it;
    if (k.whole > whole) {
        // Back to fewer strokes: from the first image when it holds no more than these.
        if (k.firstWhole > whole) {
            k.first = QImage(k.image.size(), QImage::Format_ARGB32_Premultiplied);
            k.first.fill(Qt::transparent);
            drawStrokes(k.first, scale, strokes, palette, l, at, 0, whole);
            k.firstWhole = whole;
        }
        k.image = k.first;
        k.whole = k.firstWhole;
    }
    if (k.whole < whole) {
        drawStrokes(k.image, scale, strokes, palette, l, at, k.whole, whole);
        k.whole = whole;
    }
    return k.image;
}

qsizetype wholeStrokes(const std::vector<Placed>& at)
{
    qsizetype whole = 0;
    while (whole < qsizetype(at.size()) && at[std::size_t(whole)].u1 >= 1)
        ++whole;
    return whole;
}

} // namespace

void prepareDrawing(const QList<PrintStroke>& strokes, Palette palette, double drawn, double side, int scale)
{
    if (strokes.isEmpty() || !(side > 0) || scale < 1)
        return;
    const Layout l = layout({strokes}, side);
    const std::vector<Placed> at = placed(strokes, l, drawn);
    const qsizetype whole = wholeStrokes(at);
    std::vector<KeptStrokes>& all = kept();
    const auto it = std::find_if(all.begin(), all.end(), [&](const KeptStrokes& k) { return k.holds(strokes, palette, side, scale); });
    if (it == all.end()) {
        keptStrokes(strokes, palette, side, scale, l, at, whole);
        return;
    }
    // Another run over the same strokes (a first profile, then its update) starts elsewhere.
    if (it->firstWhole != whole) {
        it->first = QImage(it->image.size(), QImage::Format_ARGB32_Premultiplied);
        it->first.fill(Qt::transparent);
        drawStrokes(it->first, scale, strokes, palette, l, at, 0, whole);
        it->firstWhole = whole;
    }
}

void paint(ui::GraphicsContext& g, const QList<PrintStroke>& strokes, Palette palette, double drawn, double side,
           const QList<QList<PrintStroke>>& fitWith)
{
    if (strokes.isEmpty() || !(drawn > 0) || !(side > 0))
        return;
    const Layout l = layout(fitWith.isEmpty() ? QList<QList<PrintStroke>>{strokes} : fitWith, side);
    QPainter& painter = g.painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double base = painter.opacity();
    for (const Placed& at : placed(strokes, l, drawn))
        fillStroke(painter, strokes[at.index], l, at, palette, base);
    painter.restore();
}

void paintDrawing(ui::GraphicsContext& g, const QList<PrintStroke>& strokes, Palette palette, double drawn, double side)
{
    if (strokes.isEmpty() || !(drawn > 0) || !(side > 0))
        return;
    QPainter& painter = g.painter();
    const QTransform t = painter.deviceTransform();
    const double factor = std::hypot(t.m11(), t.m12());
    const int scale = int(ui::wholePixelScale(painter));
    // At rest on a fractional scale an image would be resampled: the strokes are drawn as they are.
    const bool wholeScale = std::abs(factor - scale) < 1e-6;
    if (drawn >= 1 && !wholeScale) {
        paint(g, strokes, palette, drawn, side);
        return;
    }
    const Layout l = layout({strokes}, side);
    const std::vector<Placed> at = placed(strokes, l, drawn);
    const qsizetype whole = wholeStrokes(at);
    const QImage& image = keptStrokes(strokes, palette, side, scale, l, at, whole);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !wholeScale);
    painter.drawImage(QRectF(0, 0, double(image.width()) / scale, double(image.height()) / scale), image);
    if (whole < qsizetype(at.size())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double base = painter.opacity();
        for (std::size_t i = std::size_t(whole); i < at.size(); ++i)
            fillStroke(painter, strokes[at[i].index], l, at[i], palette, base);
    }
    painter.restore();
}

} // namespace FingerprintDrawing

ui::View DrawingFingerprint(QList<PrintStroke> strokes, FingerprintDrawing::Palette palette, double drawn)
{
    ui::CanvasInputs inputs(std::tuple(strokes, int(palette), drawn));
    // The spiral keeps its strokes inside the square, to a stroke's half width at its top and
    // bottom: what it draws lies within 2 points of its frame (a repaint of the print and of
    // what it is laid into spans no more).
    const ui::CanvasBounds bounds{.reach = 2};
    return ui::Canvas(std::move(inputs), bounds, [strokes = std::move(strokes), palette, drawn](ui::GraphicsContext& g, QSizeF size) {
               const double side = std::min(size.width(), size.height());
               g.copy([&](ui::GraphicsContext& c) {
                   c.translate((size.width() - side) / 2, (size.height() - side) / 2);
                   FingerprintDrawing::paintDrawing(c, strokes, palette, drawn, side);
               });
           })
        .accessibilityHidden(true);
}

ui::View Fingerprint(QList<PrintStroke> strokes, FingerprintDrawing::Palette palette, double drawn,
                     QList<QList<PrintStroke>> fitWith)
{
    return ui::Canvas([strokes = std::move(strokes), palette, drawn, fitWith = std::move(fitWith)](ui::GraphicsContext& g,
                                                                                                      QSizeF size) {
               const double side = std::min(size.width(), size.height());
               g.copy([&](ui::GraphicsContext& c) {
                   c.translate((size.width() - side) / 2, (size.height() - side) / 2);
                   FingerprintDrawing::paint(c, strokes, palette, drawn, side, fitWith);
               });
           })
        .accessibilityHidden(true);
}

} // namespace tovik
