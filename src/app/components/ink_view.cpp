#include "app/components/ink_view.h"

#include <QPainter>
#include <cmath>

#include "app/design/control_scenario.h"
#include "ui/draw/canvas.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;

namespace InkPalettes {
namespace {
InkPalette fixed(QRgb a, QRgb b, QRgb c, QRgb d)
{
    // The alpha byte of a QRgb is dropped: the inks are opaque.
    return {design::rgb(a), design::rgb(b), design::rgb(c), design::rgb(d)};
}
} // namespace

const InkPalette& tovik()
{
    static const InkPalette p = design::Theme::brandInk();
    return p;
}
const InkPalette& storyteller()
{
    static const InkPalette p = fixed(qRgb(36, 16, 79), qRgb(109, 40, 217), qRgb(219, 39, 119), qRgb(249, 180, 216));
    return p;
}
const InkPalette& sprinter()
{
    static const InkPalette p = fixed(qRgb(4, 30, 82), qRgb(11, 91, 255), qRgb(34, 204, 238), qRgb(221, 246, 255));
    return p;
}
const InkPalette& architect()
{
    static const InkPalette p = fixed(qRgb(4, 41, 30), qRgb(15, 118, 110), qRgb(52, 211, 153), qRgb(215, 248, 232));
    return p;
}
const InkPalette& diplomat()
{
    static const InkPalette p = fixed(qRgb(61, 18, 6), qRgb(194, 65, 12), qRgb(245, 158, 11), qRgb(255, 240, 194));
    return p;
}

const InkPalette& of(InsightsProfile::Kind kind)
{
    switch (kind) {
    case InsightsProfile::Kind::sprinter:
        return sprinter();
    case InsightsProfile::Kind::architect:
        return architect();
    case InsightsProfile::Kind::diplomat:
        return diplomat();
    case InsightsProfile::Kind::storyteller:
        return storyteller();
    }
    return tovik();
}
} // namespace InkPalettes

namespace {

struct Rgb {
    float r, g, b;
};

Rgb rgbOf(const Color& c)
{
    const QColor q = c.resolve(ColorScheme::Dark);
    return {float(q.redF()), float(q.greenF()), float(q.blueF())};
}

Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float smooth(float e0, float e1, float x)
{
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

struct Colours {
    Rgb c0, c1, c2, c3;
};

// The field: a point of the unit square (aspect kept) warped twice by slow waves, then
// two bands read off the warped point pick the colours; the level swells the highlight.
Rgb ink(float x, float y, float aspect, const InkFrame& f, const Colours& c)
{
    const float zoom = 1.6f * std::max(f.scale, 0.05f);
    const float t = f.phase * 0.35f;
    float u = x * aspect * zoom + f.seed * 1.7f;
    float v = y * zoom - f.seed * 0.9f;
    const float wu = std::sin(v * 1.9f + t) + 0.5f * std::sin(u * 0.7f - t * 1.3f);
    const float wv = std::cos(u * 1.5f - t * 0.8f) + 0.5f * std::cos(v * 0.9f + t * 1.1f);
    u += 0.55f * wu;
    v += 0.55f * wv;
    const float band = 0.5f + 0.5f * std::sin(u * 1.3f + v * 1.1f + t * 0.6f);
    const float glow = 0.5f + 0.5f * std::sin(std::sqrt(u * u * 0.6f + v * v) * 2.2f - t * 1.4f);
    const float sharp = 1.0f + std::max(f.style, 0.0f); // a larger style draws crisper bands
    const float lift = std::clamp(f.level, 0.0f, 1.0f);
    Rgb out = mix(c.c0, c.c1, smooth(0.15f, 0.85f, std::pow(band, 1.0f / sharp)));
    out = mix(out, c.c2, smooth(0.45f, 0.95f, glow) * 0.8f);
    out = mix(out, c.c3, smooth(0.82f - 0.3f * lift, 1.0f, glow * band) * (0.55f + 0.45f * lift));
    return out;
}

Colours colours(const InkPalette& p)
{
    return {rgbOf(p.c0), rgbOf(p.c1), rgbOf(p.c2), rgbOf(p.c3)};
}

} // namespace

QColor inkPixel(QPointF position, QSizeF size, const InkFrame& frame, const InkPalette& palette)
{
    const float h = float(std::max(size.height(), 1.0));
    const float aspect = float(std::max(size.width(), 1.0)) / h;
    const Rgb c = ink(float(position.x() / std::max(size.width(), 1.0)), float(position.y()) / h, aspect, frame, colours(palette));
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f));
}

QImage inkImage(QSize pixels, QSizeF size, const InkFrame& frame, const InkPalette& palette)
{
    QImage image(pixels, QImage::Format_RGB32);
    const Colours c = colours(palette);
    const float aspect = float(std::max(size.width(), 1.0) / std::max(size.height(), 1.0));
    for (int py = 0; py < pixels.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        const float y = (float(py) + 0.5f) / float(pixels.height());
        for (int px = 0; px < pixels.width(); ++px) {
            const Rgb v = ink((float(px) + 0.5f) / float(pixels.width()), y, aspect, frame, c);
            auto channel = [](float f) { return int(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
            line[px] = qRgb(channel(v.r), channel(v.g), channel(v.b));
        }
    }
    return image;
}

float InkView::parseStyle(const QByteArray& value)
{
    bool ok = false;
    const QString text = QString::fromUtf8(value);
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return 0;
    const float parsed = text.toFloat(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

float InkView::defaultStyle()
{
    static const float style = parseStyle(qgetenv("TOVIK_INK_STYLE"));
    return style;
}

float InkView::phase(float seed, double t, double speed)
{
    return float(double(seed) * 3 + t * speed);
}

View InkView::body() const
{
    const InkView ink = *this;
    return Lazy([ink](const LayoutContext& ctx) {
        const Environment& env = ctx.env();
        // A render may ask for the still diagonal gradient of c0, c1 and c2 in place of the ink.
        if (design::controlScenario(env).inkStill) {
            return ColorView(LinearGradient{{{ink.palette.c0, 0}, {ink.palette.c1, 0.5}, {ink.palette.c2, 1}},
                                            UnitPoint::topLeading(), UnitPoint::bottomTrailing()});
        }
        const bool still = ink.paused || env.reduceMotion || env.motionTime.has_value();
        // A paused ink keeps the moment it stopped at, whatever else redraws it.
        struct Moment {
            std::optional<double> held;
        };
        const StateSlot<Moment> moment(ctx);
        const std::optional<double> motionTime = env.motionTime;
        return TimelineView(ink.fps > 0 ? 1.0 / ink.fps : 0, still, [ink, still, moment, motionTime](double now) {
            double t = now;
            if (motionTime)
                t = *motionTime;
            else if (still)
                t = moment->held.value_or(now);
            if (!motionTime && (!still || !moment->held))
                moment.quietly([now](Moment& m) { m.held = now; });
            const InkFrame frame{phase(ink.seed, t, ink.speed), ink.seed, ink.scale, ink.level ? ink.level() : 0.0f, ink.style};
            const InkPalette palette = ink.palette;
            return Canvas([frame, palette](GraphicsContext& g, QSizeF size) {
                if (size.isEmpty())
                    return;
                const QSize pixels(std::max(2, int(std::ceil(size.width() / pointsPerPixel))),
                                   std::max(2, int(std::ceil(size.height() / pointsPerPixel))));
                g.painter().setRenderHint(QPainter::SmoothPixmapTransform);
                g.drawImage(inkImage(pixels, size, frame, palette), QRectF(QPointF(0, 0), size));
            });
        });
    });
}

} // namespace tovik::components
