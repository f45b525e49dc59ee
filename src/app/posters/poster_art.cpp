#include "app/posters/poster_art.h"

#include "app/design/typography.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace tovik::PosterArt {

using namespace tovik::ui;

namespace {

// A print of a long history would draw tens of thousands of strokes into a few square
// centimetres: an even sample of them draws the same picture.
constexpr qsizetype kMostStrokes = 480;

} // namespace

View print(const QList<PrintStroke>& strokes, double drawn)
{
    if (strokes.isEmpty() || drawn <= 0)
        return EmptyView();
    return Canvas([strokes, drawn](GraphicsContext& g, QSizeF size) {
        const double side = std::min(size.width(), size.height());
        const QPointF centre(size.width() / 2, size.height() / 2);
        const qsizetype n = strokes.size();
        const qsizetype shown = std::min(n, kMostStrokes);
        const qsizetype last = qsizetype(std::ceil(shown * std::clamp(drawn, 0.0, 1.0)));
        for (qsizetype i = 0; i < last; ++i) {
            const PrintStroke& s = strokes[i * n / shown];
            const double share = shown > 1 ? double(i) / double(shown - 1) : 0.0;
            const double radius = side * (0.08 + 0.4 * share);
            const double start = double(s.seed % 360);
            const double sweep = std::clamp(40.0 + s.seconds * 6.0, 40.0, 300.0);
            QPainterPath arc;
            const QRectF box(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
            arc.arcMoveTo(box, start);
            arc.arcTo(box, start, sweep);
            const double alpha = 0.35 + 0.5 * (1 - s.soft);
            g.stroke(arc, Color::rgb(69, 240, 188, alpha), StrokeStyle{.lineWidth = 0.6 + 0.8 * s.loud, .cap = Qt::RoundCap});
        }
    })
        .accessibilityHidden();
}

View seal(const Badge& badge, double size)
{
    const QString initials = [&] {
        QString letters;
        for (const QString& word : badge.title.split(u' ', Qt::SkipEmptyParts))
            if (letters.size() < 2)
                letters += word.left(1).toUpper();
        return letters;
    }();
    const Color gold = Color::hex(QStringLiteral("#9CFFD8"));
    return ZStack({
               Shape::circle().fill(Color::rgb(34, 40, 42)),
               Shape::circle().strokeBorder(gold, std::max(1.5, size * 0.04)),
               Shape::circle().strokeBorder(Color::white(0.12), 1).padding(size * 0.12),
               Text(initials).font(design::Fonts::ui(size * 0.32, FontWeight::Black)).foregroundStyle(gold),
           })
        .frame(size, size)
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(badge.title);
}

View talkerMap(const PosterMapFrame& frame, std::optional<int> quadrant, const PosterMapStyle& style, double fontSize)
{
    return Canvas([frame, quadrant, style, fontSize](GraphicsContext& g, QSizeF size) {
        const double margin = std::min(size.width() * 0.225, 7.5 * fontSize);
        const double top = std::round(2.5 * fontSize);
        const QRectF plate(margin, top, std::max(40.0, size.width() - 2 * margin), std::max(40.0, size.height() - 2 * top));
        const auto at = [&](QPointF p) { return QPointF(plate.left() + p.x() * plate.width(), plate.bottom() - p.y() * plate.height()); };
        if (frame.plate > 0) {
            QPainterPath outline;
            outline.addRect(plate);
            g.setOpacity(std::min(1.0, frame.plate));
            g.stroke(outline, style.plate, 1);
            g.setOpacity(1);
        }
        if (frame.axes > 0) {
            const QPointF c = plate.center();
            const double w = plate.width() / 2 * frame.axes;
            const double h = plate.height() / 2 * frame.axes;
            QPainterPath axes;
            axes.moveTo(c.x() - w, c.y());
            axes.lineTo(c.x() + w, c.y());
            axes.moveTo(c.x(), c.y() - h);
            axes.lineTo(c.x(), c.y() + h);
            g.stroke(axes, style.line, 1.2);
        }
        const Font caption = design::Fonts::ui(fontSize * 0.8, FontWeight::Regular);
        if (frame.ends > 0) {
            g.setOpacity(frame.ends);
            const auto label = [&](const QString& text, QPointF p, UnitPoint anchor) {
                g.draw(g.resolve(StyledText(text).font(caption).color(style.cap)), p, anchor);
            };
            label(QStringLiteral("Says it short"), QPointF(plate.left() - 6, plate.center().y()), UnitPoint::trailing());
            label(QStringLiteral("Says it all"), QPointF(plate.right() + 6, plate.center().y()), UnitPoint::leading());
            label(QStringLiteral("Softens it"), QPointF(plate.center().x(), plate.top() - 6), UnitPoint::bottom());
            label(QStringLiteral("Straight to it"), QPointF(plate.center().x(), plate.bottom() + 6), UnitPoint::top());
            g.setOpacity(1);
        }
        if (frame.quads > 0) {
            // Kinds in their order: short and straight, long and straight, short and soft, long and soft.
            static const std::array<QString, 4> names{QStringLiteral("Closer"), QStringLiteral("Architect"),
                                                      QStringLiteral("Diplomat"), QStringLiteral("Storyteller")};
            static const std::array<QPointF, 4> spots{QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75),
                                                      QPointF(0.75, 0.75)};
            for (int i = 0; i < 4; ++i) {
                const bool lit = quadrant && *quadrant == i;
                const double alpha = frame.quads * (lit ? std::max(0.4, frame.lit) : 1.0);
                const Font font = design::Fonts::ui(fontSize, lit && frame.lit > 0.5 ? FontWeight::Black : FontWeight::Regular);
                g.setOpacity(alpha);
                g.draw(g.resolve(StyledText(names[size_t(i)]).font(font).color(lit ? style.on : style.dim)), at(spots[size_t(i)]));
            }
            g.setOpacity(1);
        }
        if (frame.from && frame.to && frame.fromAlpha > 0) {
            const QPointF a = at(*frame.from);
            const QPointF b = at(*frame.to);
            g.setOpacity(frame.fromAlpha);
            QPainterPath mark;
            mark.addEllipse(a, 4, 4);
            g.fill(mark, style.was.value_or(style.cap));
            if (frame.fromLabel)
                g.draw(g.resolve(StyledText(*frame.fromLabel).font(caption).color(style.cap)), a + QPointF(0, 8), UnitPoint::top());
            QPainterPath trail;
            trail.moveTo(a);
            trail.lineTo(a + (b - a) * std::clamp(frame.trail, 0.0, 1.0));
            g.stroke(trail, style.cap, StrokeStyle{.lineWidth = 1, .dash = {3, 4}});
            g.setOpacity(1);
        }
        if (frame.dot && frame.dotAlpha > 0) {
            const QPointF p = at(*frame.dot);
            const double r = 6 * frame.dotScale;
            QPainterPath halo;
            const double haloRadius = frame.halo * 14 * frame.dotScale;
            halo.addEllipse(p, haloRadius, haloRadius);
            g.setOpacity(frame.dotAlpha * std::min(style.halo * (1 + frame.glow), 1.0));
            g.fill(halo, style.dot);
            g.setOpacity(frame.dotAlpha);
            QPainterPath dot;
            dot.addEllipse(p, r, r);
            g.fill(dot, style.dot);
            g.setOpacity(1);
        }
    })
        .accessibilityHidden();
}

} // namespace tovik::PosterArt
