#include "app/reveal/reveal_map.h"

#include "app/design/typography.h"
#include "ui/draw/shape.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tovik::RevealMap {

using namespace Qt::StringLiterals;
using ui::Color;
using ui::FontWeight;

namespace {

using Kind = InsightsProfile::Kind;

// Quadrants in screen order: upper left, upper right, lower left, lower right.
struct Quadrant {
    Kind kind;
    double ux, uy; // where its name sits, as a share of the map
};
constexpr Quadrant quadrants[] = {
    {Kind::diplomat, 0.25, 0.25},
    {Kind::storyteller, 0.75, 0.25},
    {Kind::sprinter, 0.25, 0.75},
    {Kind::architect, 0.75, 0.75},
};

double nameWidth(const QString& text, double fs)
{
    return QFontMetricsF(design::Fonts::ui(fs, FontWeight::Bold).qfont()).horizontalAdvance(text);
}

ui::StyledText caption(const QString& text, double size, FontWeight weight, const Color& color)
{
    return ui::TextRun{.text = text, .font = design::Fonts::ui(size, weight), .color = ui::Paint(color)};
}

QPointF onMap(const QRectF& p, QPointF unit)
{
    return {p.left() + unit.x() * p.width(), p.bottom() - unit.y() * p.height()};
}

Color faded(const Color& c, double alpha)
{
    QColor q = c.resolve(ui::ColorScheme::Dark);
    q.setAlphaF(q.alphaF() * std::clamp(alpha, 0.0, 1.0));
    return Color(q);
}

} // namespace

const Style& Style::card()
{
    static const Style style{
        .plate = Color::white(0.1),
        .line = Color::white(0.3),
        .head = Color::white(0.45),
        .cap = Color::rgb(154, 162, 165),
        .dim = Color::white(0.5),
        .on = Color::rgb(241, 243, 243),
        .dot = Color::rgb(69, 240, 188),
        .halo = 0.22,
        .was = Color::white(0.45),
        .boldNames = true,
    };
    return style;
}

double fitted(double base, QSizeF size)
{
    if (base <= 8)
        return base;
    for (double fs = base; fs > 8; fs -= 0.5) {
        const QRectF p = plate(size, fs);
        const double row = 1.1 * (nameWidth(ProfileKinds::talkerName(Kind::diplomat), fs)
                                  + nameWidth(ProfileKinds::talkerName(Kind::storyteller), fs));
        if (row + 36 <= p.width())
            return fs;
    }
    return 8;
}

QRectF plate(QSizeF size, double fs)
{
    const double caps = std::max(nameWidth(u"Says it short"_s, fs * 0.8), nameWidth(u"Says it all"_s, fs * 0.8));
    const double side = std::max(caps + 16, std::min(0.225 * size.width(), 7.5 * fs));
    const double top = std::round(2.5 * fs);
    const double w = std::max(size.width() - 2 * side, 40.0);
    const double h = std::max(size.height() - 2 * top, 40.0);
    return {(size.width() - w) / 2, (size.height() - h) / 2, w, h};
}

QPointF point(double p, QPointF from, QPointF to)
{
    const QPointF control((from.x() + to.x()) / 2 - 0.28 * (to.y() - from.y()),
                          (from.y() + to.y()) / 2 + 0.28 * (to.x() - from.x()));
    const double u = 1 - p;
    return u * u * from + 2 * p * u * control + p * p * to;
}

void draw(const Frame& f, std::optional<Kind> kind, const Style& style, ui::GraphicsContext& g, QSizeF size,
          double base)
{
    const double fs = fitted(base, size);
    const QRectF p = plate(size, fs);
    const QPointF c = p.center();

    if (f.plate > 0) {
        QPainterPath outline;
        outline.addRoundedRect(p, 10, 10);
        g.stroke(ui::trimPath(outline, 0, std::clamp(f.plate, 0.0, 1.0)), style.plate, 1);
    }
    if (f.axes > 0) {
        const double a = std::clamp(f.axes, 0.0, 1.0);
        QPainterPath axes;
        axes.moveTo(c.x() - a * p.width() / 2, c.y());
        axes.lineTo(c.x() + a * p.width() / 2, c.y());
        axes.moveTo(c.x(), c.y() - a * p.height() / 2);
        axes.lineTo(c.x(), c.y() + a * p.height() / 2);
        g.stroke(axes, style.line, 1.2);
        if (a > 0.98) {
            QPainterPath heads;
            const double s = 5;
            for (const auto& [tip, dx, dy] : {std::tuple{QPointF(p.right(), c.y()), -1.0, 0.0},
                                              {QPointF(p.left(), c.y()), 1.0, 0.0},
                                              {QPointF(c.x(), p.top()), 0.0, 1.0},
                                              {QPointF(c.x(), p.bottom()), 0.0, -1.0}}) {
                heads.moveTo(tip);
                heads.lineTo(tip + QPointF(dx * s + dy * s * 0.6, dy * s + dx * s * 0.6));
                heads.lineTo(tip + QPointF(dx * s - dy * s * 0.6, dy * s - dx * s * 0.6));
                heads.closeSubpath();
            }
            g.fill(heads, style.head);
        }
    }
    if (f.ends > 0) {
        const Color cap = faded(style.cap, f.ends);
        const double cs = fs * 0.8;
        g.draw(g.resolve(caption(u"Softens it"_s, cs, FontWeight::Medium, cap)), {c.x(), p.top() - 6}, ui::UnitPoint::bottom());
        g.draw(g.resolve(caption(u"Straight to it"_s, cs, FontWeight::Medium, cap)), {c.x(), p.bottom() + 6},
               ui::UnitPoint::top());
        g.draw(g.resolve(caption(u"Says it short"_s, cs, FontWeight::Medium, cap)), {p.left() - 8, c.y()},
               ui::UnitPoint::trailing());
        g.draw(g.resolve(caption(u"Says it all"_s, cs, FontWeight::Medium, cap)), {p.right() + 8, c.y()},
               ui::UnitPoint::leading());
    }
    if (f.quads > 0) {
        for (const Quadrant& q : quadrants) {
            const bool lit = kind && *kind == q.kind;
            const double litShare = lit ? std::clamp(f.lit, 0.0, 1.0) : 0;
            QColor dim = style.dim.resolve(ui::ColorScheme::Dark);
            const QColor on = style.on.resolve(ui::ColorScheme::Dark);
            const QColor mixed = QColor::fromRgbF(dim.redF() + (on.redF() - dim.redF()) * litShare,
                                                  dim.greenF() + (on.greenF() - dim.greenF()) * litShare,
                                                  dim.blueF() + (on.blueF() - dim.blueF()) * litShare,
                                                  (dim.alphaF() + (on.alphaF() - dim.alphaF()) * litShare) * f.quads);
            const FontWeight weight = lit && style.boldNames && litShare > 0.5 ? FontWeight::Bold : FontWeight::Medium;
            g.draw(g.resolve(caption(ProfileKinds::talkerName(q.kind), fs, weight, Color(mixed))),
                   {p.left() + q.ux * p.width(), p.top() + q.uy * p.height()});
        }
    }
    if (f.from && f.fromAlpha > 0) {
        const QPointF from = onMap(p, *f.from);
        const Color was = faded(style.was.value_or(style.dim), f.fromAlpha);
        QPainterPath ring;
        ring.addEllipse(from, 5, 5);
        g.stroke(ring, was, 1.5);
        if (f.fromLabel)
            g.draw(g.resolve(caption(*f.fromLabel, fs * 0.8, FontWeight::Medium, was)), from + QPointF(0, 10),
                   ui::UnitPoint::top());
        if (f.to && f.trail > 0) {
            QPainterPath trail;
            trail.moveTo(from);
            constexpr int steps = 40;
            for (int i = 1; i <= steps; ++i)
                trail.lineTo(onMap(p, point(double(i) / steps, *f.from, *f.to)));
            ui::StrokeStyle dashed{.lineWidth = 1.2, .dash = {3, 4}};
            g.stroke(ui::trimPath(trail, 0, std::clamp(f.trail, 0.0, 1.0)), was, dashed);
        }
    }
    if (f.dot && f.dotAlpha > 0) {
        const QPointF d = onMap(p, *f.dot);
        const double scale = std::max(f.dotScale, 0.0);
        if (f.halo > 0 && scale > 0) {
            QPainterPath halo;
            const double r = f.halo * 14 * scale;
            halo.addEllipse(d, r, r);
            g.fill(halo, faded(style.dot, std::min(style.halo * (1 + f.glow), 1.0) * f.dotAlpha));
        }
        if (f.ripple) {
            QPainterPath ring;
            const double r = 7 + 26 * *f.ripple;
            ring.addEllipse(d, r, r);
            g.stroke(ring, faded(style.dot, (1 - *f.ripple) * 0.8), 1.5);
        }
        QPainterPath dot;
        dot.addEllipse(d, 6 * scale, 6 * scale);
        g.fill(dot, faded(style.dot, f.dotAlpha));
    }
}

} // namespace tovik::RevealMap
