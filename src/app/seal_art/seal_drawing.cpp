#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_view.h"

#include "app/design/svg_icon.h"
#include "app/seal_art/rorivor_seal.h"
#include "app/seal_art/seal_palette.h"
#include "ui/draw/shape.h"

namespace tovik::seal_art {

using namespace tovik::ui;

namespace {

const QString& tailsPath()
{
    static const QString path = QStringLiteral("M21 41 L15 62 L22 58 L26 63 L30 46 Z M43 41 L49 62 L42 58 L38 63 L34 46 Z");
    return path;
}
const QString& laurelPath()
{
    static const QString path = QStringLiteral(
        "M15 40 C13 33 14 26 19 20 M14.5 34 L11.5 32.5 M14.2 28 L11.2 25.8 M16.4 22.6 L14 19.8 M49 40 C51 33 50 26 45 20 "
        "M49.5 34 L52.5 32.5 M49.8 28 L52.8 25.8 M47.6 22.6 L50 19.8");
    return path;
}
const QString& hiddenMarkPath()
{
    static const QString path = QStringLiteral(
        "M21 31 A3.2 3.2 0 1 1 27.4 31 C27.4 35 25 37.5 22 38.5 C23.6 36.8 24.2 35.4 24.2 34.2 A3.2 3.2 0 0 1 21 31 Z "
        "M30 31 A3.2 3.2 0 1 1 36.4 31 C36.4 35 34 37.5 31 38.5 C32.6 36.8 33.2 35.4 33.2 34.2 A3.2 3.2 0 0 1 30 31 Z");
    return path;
}

StrokeStyle rimStyle(double width, bool earned, Qt::PenJoinStyle join = Qt::RoundJoin)
{
    StrokeStyle style{.lineWidth = width, .cap = Qt::FlatCap, .join = join};
    if (!earned)
        style.dash = {2.2, 2.2};
    return style;
}

// A filled motif with its relief: the shade 0.6 lower, then the colour in place.
void fillRaised(GraphicsContext& g, const QPainterPath& path, bool earned, const Color& faint, const Color& relief,
                const Color& color)
{
    if (!earned) {
        g.fill(path, faint);
        return;
    }
    g.copy([&](GraphicsContext& c) {
        c.translate(0, 0.6);
        c.fill(path, relief);
    });
    g.fill(path, color);
}

void strokeRaised(GraphicsContext& g, const QPainterPath& path, const StrokeStyle& style, bool earned, const Color& relief,
                  const Color& ink)
{
    if (earned)
        g.copy([&](GraphicsContext& c) {
            c.translate(0, 0.6);
            c.stroke(path, relief, style);
        });
    g.stroke(path, ink, style);
}

double thinRingRadius(Shape shape)
{
    switch (shape) {
    case Shape::coin: return 21;
    case Shape::medal: return 17;
    case Shape::burst10: return 18;
    default: return 20;
    }
}

void drawFitted(GraphicsContext& g, const Spec& spec, bool earned)
{
    const QPainterPath body = outline(spec.shape);
    const QRectF b = body.boundingRect();
    const bool darkMaterial = dark(spec.material);
    namespace S = SealShading;
    const Color faint = S::lockedInk;
    const Color rim = earned ? S::earnedRim : S::lockedRim;
    const Color relief = darkMaterial ? S::reliefOnDark : S::relief;

    if (spec.shape == Shape::medal) {
        const QPainterPath tails = parseSvgPath(tailsPath());
        if (!earned) {
            g.fill(tails, S::lockedTails);
        } else if (spec.ribbon) {
            g.fill(tails, LinearGradient{stops(*spec.ribbon), UnitPoint{0, 0.5}, UnitPoint{1, 0.5}});
            g.fill(tails, LinearGradient{{{S::tailsShadeTop, 0}, {S::tailsShadeBottom, 1}}, UnitPoint{0.5, 0}, UnitPoint{0.5, 1}});
        }
        g.stroke(tails, rim, rimStyle(0.8, earned));
    }

    if (earned) {
        g.copy([&](GraphicsContext& c) {
            c.addShadow(S::drop, 1.6, QPointF(0, 1.2));
            c.fill(body, LinearGradient{stops(spec.material), UnitPoint{0, 0}, UnitPoint{0.3, 1}});
        });
        const double sheen = 0.6 * std::max(b.width(), b.height());
        g.fill(body, RadialGradient{{{S::sheen, 0}, {S::sheenEnd, 1}}, UnitPoint{0.35, 0.25}, 0, sheen});
        g.copy([&](GraphicsContext& c) {
            c.clip(body);
            c.stroke(body.translated(0, 0.9), darkMaterial ? S::edgeLightOnDark : S::edgeLight, 1.1);
            c.stroke(body.translated(0, -0.9), darkMaterial ? S::edgeShadeOnDark : S::edgeShade, 1.1);
        });
    } else {
        g.fill(body, S::lockedBody);
    }
    g.stroke(body, rim, rimStyle(0.9, earned));

    if (spec.shape == Shape::stamp) {
        const QPainterPath field = roundedRectPath(QRectF(15.5, 15.5, 33, 33), CornerRadii{3, 3, 3, 3}, CornerStyle::Continuous);
        Color line = S::lockedFieldLine;
        if (!earned) {
            g.fill(field, S::lockedField);
        } else {
            if (spec.field) {
                g.fill(field, *spec.field);
                g.fill(field, LinearGradient{evenStops({S::fieldGlossTop, S::fieldGlossMiddle, S::fieldGlossBottom}),
                                             UnitPoint{0, 0}, UnitPoint{14.5 / 33.0, 1}});
            }
            line = S::earnedFieldLine;
        }
        g.stroke(field, line, rimStyle(0.8, earned, Qt::MiterJoin));
    }

    g.copy([&](GraphicsContext& m) {
        if (spec.shape == Shape::medal)
            m.translate(0, -5);
        const Color ink = !earned ? faint : spec.shape == Shape::stamp ? spec.fieldInk : glyph(spec.material);
        if (spec.shape != Shape::stamp) {
            if (spec.shape == Shape::coin)
                m.stroke(parseSvgPath(design::SVGIcon::circle(32, 32, 24.5)),
                         earned ? glyph(spec.material).opacity(0.7) : Color(S::lockedRing),
                         StrokeStyle{.lineWidth = 2, .cap = Qt::RoundCap, .join = Qt::MiterJoin, .dash = {0.01, 5.13}});
            m.stroke(parseSvgPath(design::SVGIcon::circle(32, 32, thinRingRadius(spec.shape))),
                     earned ? S::earnedRing : S::lockedRing, 0.8);
        }
        if (!earned && (spec.shape == Shape::burst16 || spec.shape == Shape::burst10)) {
            m.fill(parseSvgPath(hiddenMarkPath()), faint);
            return;
        }
        if (earned && spec.laurel) {
            const StrokeStyle style{.lineWidth = 1.1, .cap = Qt::RoundCap, .join = Qt::MiterJoin};
            const QPainterPath laurel = parseSvgPath(laurelPath());
            m.copy([&](GraphicsContext& c) {
                c.translate(0, 0.6);
                c.stroke(laurel, relief.opacity(0.7), style);
            });
            m.stroke(laurel, ink.opacity(0.7), style);
        }
        if (!spec.motif2.isEmpty())
            fillRaised(m, parseSvgPath(spec.motif2), earned, faint, relief, spec.motif2Color.value_or(ink));
        if (!spec.extra.isEmpty())
            fillRaised(m, parseSvgPath(spec.extra), earned, faint, relief, spec.extraColor.value_or(ink));
        if (!spec.motif.isEmpty())
            strokeRaised(m, parseSvgPath(spec.motif),
                         StrokeStyle{.lineWidth = spec.motifWidth, .cap = Qt::RoundCap, .join = Qt::RoundJoin}, earned,
                         relief, ink);
    });
}

} // namespace

void drawSeal(GraphicsContext& context, const QString& id, bool earned, QSizeF size)
{
    const double s = std::min(size.width(), size.height()) / 64.0;
    if (s <= 0)
        return;
    context.copy([&](GraphicsContext& g) {
        g.translate((size.width() - 64 * s) / 2, (size.height() - 64 * s) / 2);
        g.scale(s, s);
        // The four watch-face seals are painted whole by the layered renderer.
        if (RorivorSeal::ids().count(id)) {
            g.fill(RorivorSeal::outline(), Color::clear()); // marks the face's area for a filtered caller
            RorivorSeal::draw(id, !earned, g.painter());
            return;
        }
        drawFitted(g, spec(id), earned);
    });
}

} // namespace tovik::seal_art
