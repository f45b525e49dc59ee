#include "app/pill/serious_draw.h"
#include "app/design/calm.h"
#include "app/design/typography.h"
#include "app/pill/pill_palette.h"
#include "app/pill/pill_easing.h"
#include "app/pill/serious_timing.h"
#include "ui/draw/shape.h"

#include <QTransform>
#include <cmath>
#include <numbers>

namespace tovik::SeriousMotion {

using std::numbers::pi;

namespace {

constexpr double visible = 0.002;

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * a, 0.0, 1.0)));
    return c;
}

QPainterPath capsule(const QRectF& r)
{
    return ui::Shape::capsule().path(r);
}

// A four-point star of radius s, turned by rot and moved to the centre.
QPainterPath star(double s, double rot, QPointF at)
{
    QPainterPath p;
    p.moveTo(0, -s);
    p.quadTo(0.2 * s, -0.2 * s, s, 0);
    p.quadTo(0.2 * s, 0.2 * s, 0, s);
    p.quadTo(-0.2 * s, 0.2 * s, -s, 0);
    p.quadTo(-0.2 * s, -0.2 * s, 0, -s);
    p.closeSubpath();
    QTransform t;
    t.translate(at.x(), at.y());
    t.rotateRadians(rot);
    return t.map(p);
}

QPainterPath circle(QPointF c, double r)
{
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

// Maps the design point (50, 47.5) to `at`, at 0.234 pt per unit times the scale.
QTransform markTransform(QPointF at, double scale)
{
    const double k = 0.234 * scale;
    return QTransform(k, 0, 0, k, at.x() - 50 * k, at.y() - 47.5 * k);
}

QPainterPath restingArch()
{
    static const QPainterPath path = archPath(0, 1, false);
    return path;
}

// The inner ellipse angle on the same ray as the outer angle e.
double innerAngle(double e, double a, double b)
{
    if (e <= pi + 0.000001)
        return pi;
    if (e >= 2 * pi - 0.000001)
        return 2 * pi;
    double u = std::atan2(a * std::sin(e), b * std::cos(e));
    if (u < 0)
        u += 2 * pi;
    return u;
}

void drawText(ui::GraphicsContext& gc, const QString& text, ui::FontWeight weight, const ui::Color& color, double left,
              double baseline)
{
    ui::StyledText st = ui::StyledText(text).font(design::Fonts::ui(design::TypeScale::pillText, weight)).color(color);
    const ui::ResolvedText r = gc.resolve(st);
    gc.draw(r, QPointF(left, baseline - r.firstBaseline()), ui::UnitPoint::topLeading());
}

} // namespace

Palette palette(PillInk ink)
{
    if (ink == PillInk::mint) {
        const QColor primary(PillPalette::spark);
        return {primary, QColor(PillPalette::sparkDeep), withAlpha(primary, 0.9), 69 / 255.0, 240 / 255.0, 188 / 255.0};
    }
    return {Qt::white, Qt::white, withAlpha(Qt::white, 0.9), 1, 1, 1};
}

QPainterPath archPath(double swell, double draw, bool both)
{
    const double R = 41 + 1.6 * swell, a = 33.5 - 1.2 * swell, b = 27 - 6.5 * swell;
    auto outer = [&](double t) { return QPointF(50 + R * std::cos(t), 66 + R * std::sin(t)); };
    auto inner = [&](double u) { return QPointF(50 + a * std::cos(u), 66 + b * std::sin(u)); };
    QPainterPath p;
    if (draw >= 1) {
        p.moveTo(outer(pi));
        for (int k = 1; k <= 90; ++k)
            p.lineTo(outer(pi + pi * k / 90));
        p.lineTo(inner(2 * pi));
        for (int k = 1; k <= 90; ++k)
            p.lineTo(inner(2 * pi - pi * k / 90));
        p.closeSubpath();
        return p;
    }
    auto steps = [](double sweep) { return std::max(int(std::ceil(sweep / (2 * pi / 180))), 6); };
    auto piece = [&](double from, double to) {
        const int n = steps(to - from);
        const double uFrom = innerAngle(from, a, b), uTo = innerAngle(to, a, b);
        p.moveTo(outer(from));
        for (int k = 1; k <= n; ++k)
            p.lineTo(outer(from + (to - from) * k / n));
        p.lineTo(inner(uTo));
        for (int k = 1; k <= n; ++k)
            p.lineTo(inner(uTo + (uFrom - uTo) * k / n));
        p.closeSubpath();
    };
    if (!both) {
        const double sweep = draw * pi;
        if (sweep > 0.0001)
            piece(pi, pi + sweep);
        return p;
    }
    const double h = std::min(draw * 0.5 + 0.008, 0.5) * pi;
    if (h > 0.0001) {
        piece(pi, pi + h);
        piece(2 * pi - h, 2 * pi);
    }
    return p;
}

// Draws one operation of a frame inside the body's clip.
struct OpPainter {
    ui::GraphicsContext& clipped;
    const Palette& pal;
    double cx = 0, cy = 0;

    void operator()(const MarkOp& op) const
    {
        const double px = cx + op.x;
        const QTransform T = markTransform(QPointF(px, cy), op.scale);
        if (op.arcAlpha > visible)
            clipped.fill(T.map(restingArch()), withAlpha(pal.arc, op.alpha * op.arcAlpha));
        if (op.spark > 0)
            clipped.fill(T.map(star(op.spark, op.sparkRot, QPointF(50, 61 + op.dotDY))),
                         withAlpha(PillMetrics::sparkColor(), op.alpha));
        else if (op.dotScale > 0)
            clipped.fill(T.map(circle(QPointF(50, 61 + op.dotDY), 9.5 * op.dotScale)),
                         withAlpha(pal.primary, op.alpha));
    }

    void operator()(const DotOp& op) const
    {
        const double px = cx + op.x;
        const QPainterPath c = circle(QPointF(px, cy + op.y), op.r);
        const QColor color = op.arc ? pal.arc : pal.primary;
        if (op.glow <= 0) {
            clipped.fill(c, withAlpha(color, op.alpha));
        } else if (op.glow <= 0.05) {
            clipped.fill(c, withAlpha(pal.glow, op.alpha));
            clipped.fill(c, withAlpha(color, op.alpha));
        } else {
            clipped.copy([&](ui::GraphicsContext& g) {
                g.addShadow(pal.glow, op.glow * 0.5);
                g.fill(c, withAlpha(color, op.alpha));
            });
        }
    }

    void operator()(const BarOp& op) const
    {
        const double px = cx + op.x;
        const QRectF r(px - op.w / 2, cy - op.h / 2, op.w, op.h);
        clipped.fill(ui::roundedRectPath(r, {op.w / 2, op.w / 2, op.w / 2, op.w / 2}, ui::CornerStyle::Continuous),
                     withAlpha(pal.primary, op.alpha));
    }

    void operator()(const TintedOp& op) const
    {
        const double px = cx + op.x;
        QColor c;
        c.setRgbF(float(pal.red + (1 - pal.red) * op.tint), float(pal.green + (139 / 255.0 - pal.green) * op.tint),
                  float(pal.blue + (123 / 255.0 - pal.blue) * op.tint));
        clipped.fill(circle(QPointF(px, cy), op.r), withAlpha(c, op.alpha));
    }

    void operator()(const SparkOp& op) const
    {
        const double px = cx + op.x;
        clipped.fill(star(op.r, op.rot, QPointF(px, cy + op.y)), withAlpha(PillMetrics::sparkColor(), op.alpha));
    }

    void operator()(const BeadOp& op) const
    {
        const double px = cx + op.x;
        const QRectF r(px - op.w / 2, cy + op.y - op.h / 2, op.w, std::max(op.w, op.h));
        clipped.fill(ui::roundedRectPath(r, {op.w / 2, op.w / 2, op.w / 2, op.w / 2}, ui::CornerStyle::Continuous),
                     withAlpha(pal.primary, op.alpha));
    }

    void operator()(const DuzazurOp& op) const
    {
        const Duzazur& d = op.duzazur;
        const QTransform T1 = markTransform(QPointF(cx, cy), 1);
        // The arch scales about the dot's design point before it is placed.
        const QTransform scaleAbout(d.aScale, 0, 0, d.aScale, 50 - d.aScale * 50, 61 - d.aScale * 61);
        const QTransform T2 = scaleAbout * markTransform(QPointF(cx, cy - d.lift), 1);
        const bool archOn = d.alpha * d.aAlpha > visible && d.draw > visible;
        const QPainterPath arch = archOn ? T2.map(archPath(d.swell, d.draw, d.both)) : QPainterPath();
        const bool dotOn = d.dot > visible;
        QPainterPath dot;
        QColor dotColor = pal.primary;
        if (dotOn) {
            if (d.spark) {
                dot = T1.map(star(13 * d.dot, d.sparkRot, QPointF(50, 61 + d.dotDY)));
                dotColor = PillMetrics::sparkColor();
            } else {
                dot = T1.map(circle(QPointF(50, 61 + d.dotDY), 9.5 * d.dot));
            }
        }
        if (d.glow > visible && d.glowR > 0) {
            const double layers[2][2] = {{d.glowR, 1.0}, {2.6 * d.glowR, 0.5}};
            for (const auto& layer : layers) {
                clipped.copy([&](ui::GraphicsContext& g) {
                    g.addBlur(layer[0] * 0.5);
                    const double m = std::min(d.glow * layer[1], 1.0);
                    if (archOn)
                        g.fill(arch, withAlpha(pal.primary, d.alpha * d.aAlpha * m));
                    if (dotOn)
                        g.fill(dot, withAlpha(dotColor, d.alpha * m));
                });
            }
        }
        if (archOn)
            clipped.fill(arch, withAlpha(pal.arc, d.alpha * d.aAlpha * d.base));
        if (dotOn)
            clipped.fill(dot, withAlpha(dotColor, d.alpha));
    }
};

void draw(const Frame& f, ui::GraphicsContext& gc, QPointF center)
{
    const Palette pal = palette(f.ink);
    const double cx = center.x(), cy = center.y();

    if (f.restingAlpha > visible) {
        const QRectF r(cx - 20, cy + 7, 40, 8);
        gc.fill(capsule(r), withAlpha(PillMetrics::body(), f.restingAlpha));
        gc.stroke(capsule(r.adjusted(0.5, 0.5, -0.5, -0.5)), withAlpha(PillMetrics::strokeColor(), f.restingAlpha), 1);
    }
    if (f.bodyAlpha <= visible)
        return;

    const QRectF B(cx - f.bodyW / 2, cy + 15 - f.bodyH, f.bodyW, f.bodyH);
    const QPainterPath edge = capsule(B.adjusted(0.5, 0.5, -0.5, -0.5));
    gc.fill(capsule(B), withAlpha(PillMetrics::body(), f.bodyAlpha));
    gc.stroke(edge, withAlpha(PillMetrics::strokeColor(), f.bodyAlpha), 1);
    if (f.commandStroke > visible)
        gc.stroke(edge, withAlpha(PillMetrics::commandStroke(), f.bodyAlpha * f.commandStroke), 1);

    gc.copy([&](ui::GraphicsContext& clipped) {
        clipped.clip(capsule(B.adjusted(1, 1, -1, -1)));
        const OpPainter painter{clipped, pal, cx, cy};
        for (const Op& op : f.ops) {
            if (opAlpha(op) > visible)
                std::visit(painter, op);
        }
    });

    const auto note = f.note();
    if (note && f.textAlpha > visible) {
        const NoteGeometry g = noteGeometry(*note, f.noteRise, center);
        gc.copy([&](ui::GraphicsContext& c) {
            c.setOpacity(f.textAlpha);
            c.translate(g.anchor.x(), g.anchor.y());
            c.scale(g.scale, g.scale);
            c.translate(-g.anchor.x(), -g.anchor.y());
            QPainterPath card;
            card.addRoundedRect(g.card, 13, 13);
            c.fill(card, PillMetrics::body());
            QPainterPath line;
            line.addRoundedRect(g.card.adjusted(0.5, 0.5, -0.5, -0.5), 12.5, 12.5);
            c.stroke(line, PillMetrics::strokeColor(), 1);
            drawText(c, note->title, ui::FontWeight::Medium, design::Calm::text1(), g.card.left() + 14, g.card.top() + 22.6);
            drawText(c, note->detail, ui::FontWeight::Regular, design::Calm::text3(), g.card.left() + 14,
                     g.card.top() + 39.6);
        });
    }
}

} // namespace tovik::SeriousMotion
