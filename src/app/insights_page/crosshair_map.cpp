#include "app/insights_page/crosshair_map.h"

#include "app/design/calm.h"
#include "app/insights_page/map_motion.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tovik::CrosshairMap {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

const QString kShort = QStringLiteral("Says it short");
const QString kAll = QStringLiteral("Says it all");

void text(GraphicsContext& ctx, const QString& s, const Font& font, const Color& color, double tracking, QPointF at,
          UnitPoint anchor)
{
    TextRun run{s};
    run.font = font;
    run.color = Paint(color);
    if (tracking != 0)
        run.tracking = tracking;
    ctx.draw(ctx.resolve(StyledText(run)), at, anchor);
}

QPointF lerp(const QPointF& a, const QPointF& b, double t)
{
    return a + (b - a) * t;
}

} // namespace

Style Style::onTeal()
{
    return {InsightsLook::mapPlateOnTeal(), InsightsLook::mapLineOnTeal(), InsightsLook::mapHeadOnTeal(),
            InsightsLook::mapCapOnTeal(), InsightsLook::mapDimOnTeal(), InsightsLook::onTeal(), Calm::mintBright(), 0.25, std::nullopt, FontWeight::Bold};
}

Style Style::page()
{
    return {InsightsLook::mapPlate(), InsightsLook::mapLine(), InsightsLook::mapHead(), Calm::text3(), Calm::text3(),
            Calm::text1(), Calm::mintBright(), 0.25, std::nullopt, FontWeight::Bold};
}

Style Style::card()
{
    return {InsightsLook::mapPlate(), InsightsLook::mapLine(), InsightsLook::mapHead(), Calm::text3(), Calm::text3(),
            Calm::text1(), Calm::mintBright(), 0.22, Calm::text3(), FontWeight::Black};
}

double labelWidth(const QString& text, double fs)
{
    // Asked again for every map drawn (its fit and its plate): each thread keeps what it measured.
    thread_local QHash<std::pair<QString, double>, double> measured;
    if (const auto it = measured.constFind({text, fs}); it != measured.constEnd())
        return *it;
    const QFontMetricsF metrics(Fonts::ui(fs, FontWeight::Regular).qfont());
    const double width = std::ceil(metrics.horizontalAdvance(text));
    if (measured.size() > 256)
        measured.clear();
    measured.insert({text, fs}, width);
    return width;
}

QRectF plate(const QSizeF& size, double fs)
{
    const double side = std::max(labelWidth(kShort, fs), labelWidth(kAll, fs)) + 8 + 8;
    const double hx = std::max(std::min(0.225 * size.width(), 7.5 * fs), side);
    const double hy = std::round(2.5 * fs);
    const double w = std::max(size.width() - 2 * hx, 40.0);
    const double h = std::max(size.height() - 2 * hy, 40.0);
    return {(size.width() - w) / 2, (size.height() - h) / 2, w, h};
}

double fitted(double fs, const QSizeF& size)
{
    if (fs <= 8)
        return fs;
    double f = fs;
    while (true) {
        const double need =
            std::max(1.1 * (labelWidth(QStringLiteral("The Diplomat"), f) + labelWidth(QStringLiteral("The Storyteller"), f)),
                     1.1 * (labelWidth(QStringLiteral("The Closer"), f) + labelWidth(QStringLiteral("The Architect"), f))) +
            24 + 12;
        if (need <= plate(size, f).width())
            return f;
        if (f - 0.5 <= 8)
            return 8;
        f -= 0.5;
    }
}

QRectF quadrant(InsightsProfile::Kind kind, const QRectF& P)
{
    static const QPointF origins[] = {{0, 0.5}, {0.5, 0.5}, {0, 0}, {0.5, 0}};
    const QPointF o = origins[int(kind)];
    return QRectF(P.left() + o.x() * P.width(), P.top() + o.y() * P.height(), P.width() / 2, P.height() / 2);
}

QPointF screen(const QPointF& point, const QRectF& p, double f)
{
    const double m = std::min((1.25 * f + 10 + 8) / p.height(), 0.3);
    return {p.left() + point.x() * p.width(), p.top() + (1 - (m + (1 - 2 * m) * point.y())) * p.height()};
}

void draw(const Frame& frame, std::optional<InsightsProfile::Kind> kind, const Style& style, GraphicsContext& ctx,
          const QSizeF& size, double fs)
{
    const double f = fitted(fs, size);
    const QRectF P = plate(size, f);
    const double w = P.width(), h = P.height();
    const double midX = P.center().x(), midY = P.center().y();
    const QPainterPath platePath = roundedRectPath(P, {10, 10, 10, 10}, CornerStyle::Continuous);

    // 1. Plate.
    if (frame.plate > 0)
        ctx.stroke(frame.plate >= 1 ? platePath : trimPath(platePath, 0, frame.plate), Paint(style.plate), 1);

    // 2. Axes and their heads.
    if (const double a = frame.axes; a > 0) {
        QPainterPath axes;
        axes.moveTo(midX - a * w / 2, midY);
        axes.lineTo(midX + a * w / 2, midY);
        axes.moveTo(midX, midY - a * h / 2);
        axes.lineTo(midX, midY + a * h / 2);
        ctx.stroke(axes, Paint(style.line), 1.2);
        if (a > 0.98) {
            QPainterPath heads;
            const auto tri = [&heads](QPointF p1, QPointF p2, QPointF p3) {
                heads.moveTo(p1);
                heads.lineTo(p2);
                heads.lineTo(p3);
                heads.closeSubpath();
            };
            tri({P.left(), midY}, {P.left() + 7, midY + 4}, {P.left() + 7, midY - 4});
            tri({P.right(), midY}, {P.right() - 7, midY - 4}, {P.right() - 7, midY + 4});
            tri({midX, P.top()}, {midX + 4, P.top() + 7}, {midX - 4, P.top() + 7});
            tri({midX, P.bottom()}, {midX - 4, P.bottom() - 7}, {midX + 4, P.bottom() - 7});
            ctx.fill(heads, Paint(style.head));
        }
    }

    // 3. End labels.
    if (frame.ends > 0) {
        ctx.copy([&](GraphicsContext& c) {
            c.setOpacity(c.opacity() * frame.ends);
            const Font font = Fonts::ui(f, FontWeight::Regular);
            text(c, QStringLiteral("Softens it"), font, style.cap, 0, {midX, P.top() - 6}, UnitPoint::bottom());
            text(c, QStringLiteral("Straight to it"), font, style.cap, 0, {midX, P.bottom() + 6}, UnitPoint::top());
            text(c, kShort, font, style.cap, 0, {P.left() - 8, midY}, UnitPoint::trailing());
            text(c, kAll, font, style.cap, 0, {P.right() + 8, midY}, UnitPoint::leading());
        });
    }

    const std::optional<QPointF> dot = frame.dot ? std::optional(screen(*frame.dot, P, f)) : std::nullopt;

    // 4. The wash of the user's quadrant.
    if (frame.wash > 0 && frame.lit > 0 && kind) {
        const QRectF quad = quadrant(*kind, P);
        const QPointF light = dot.value_or(quad.center());
        ctx.copy([&](GraphicsContext& c) {
            c.clip(roundedRectPath(P.adjusted(1, 1, -1, -1), {9, 9, 9, 9}, CornerStyle::Continuous));
            RadialGradient g;
            g.stops = {{style.dot.opacity(frame.lit * 0.1 * frame.wash), 0}, {style.dot.opacity(0), 1}};
            g.center = UnitPoint{(light.x() - quad.left()) / quad.width(), (light.y() - quad.top()) / quad.height()};
            g.startRadius = 0;
            g.endRadius = 0.45 * std::max(w, h);
            QPainterPath rect;
            rect.addRect(quad);
            c.fill(rect, Paint(g));
        });
    }

    // 5. Quadrant names.
    if (frame.quads > 0) {
        ctx.copy([&](GraphicsContext& c) {
            c.setOpacity(c.opacity() * frame.quads);
            struct Place {
                QPointF at;
                UnitPoint anchor;
            };
            const Place places[] = {{{P.left() + 12, P.bottom() - 10}, UnitPoint::bottomLeading()},
                                    {{P.right() - 12, P.bottom() - 10}, UnitPoint::bottomTrailing()},
                                    {{P.left() + 12, P.top() + 8}, UnitPoint::topLeading()},
                                    {{P.right() - 12, P.top() + 8}, UnitPoint::topTrailing()}};
            for (const InsightsProfile::Kind k : ProfileKinds::allCases()) {
                const bool lit = kind == k && frame.lit > 0.5;
                const FontWeight weight = lit ? style.nameWeight : FontWeight::Regular;
                const double tracking = lit && weight == FontWeight::Black ? -0.04 * f : 0;
                text(c, ProfileKinds::talkerName(k), Fonts::ui(f, weight), lit ? style.on : style.dim, tracking,
                     places[int(k)].at, places[int(k)].anchor);
            }
        });
    }

    // 6. The earlier spot.
    if (frame.from) {
        const QPointF F = screen(*frame.from, P, f);
        if (frame.fromAlpha <= 0.001 || !frame.to) {
            if (dot && frame.trail > 0) {
                QPainterPath line;
                line.moveTo(F);
                line.lineTo(lerp(F, *dot, frame.trail));
                StrokeStyle dashed{.lineWidth = 1.5, .cap = Qt::RoundCap, .join = Qt::MiterJoin, .miterLimit = 10,
                                   .dash = {4, 4}, .dashPhase = 0};
                ctx.stroke(line, Paint(style.dot.opacity(0.8)), dashed);
                QPainterPath ring;
                ring.addEllipse(F, 4, 4);
                ctx.stroke(ring, Paint(style.dim), 1.5);
            }
        } else {
            if (frame.trail > 0.001) {
                ctx.copy([&](GraphicsContext& c) {
                    c.setOpacity(c.opacity() * frame.fromAlpha * 0.75);
                    QPainterPath curve;
                    for (int i = 0; i <= 40; ++i) {
                        const QPointF p = screen(MapMotion::point(frame.trail * i / 40.0, *frame.from, *frame.to), P, f);
                        i == 0 ? curve.moveTo(p) : curve.lineTo(p);
                    }
                    StrokeStyle dashed{.lineWidth = std::max(0.1 * f, 1.2), .cap = Qt::RoundCap, .join = Qt::MiterJoin,
                                       .miterLimit = 10, .dash = {std::max(0.28 * f, 3.0), std::max(0.34 * f, 4.0)},
                                       .dashPhase = 0};
                    c.stroke(curve, Paint(style.dot), dashed);
                });
            }
            ctx.copy([&](GraphicsContext& c) {
                c.setOpacity(c.opacity() * frame.fromAlpha);
                const double r = std::max(0.36 * f, 3.5);
                const Color ringColor = style.was.value_or(style.dim);
                QPainterPath ring;
                ring.addEllipse(F, r, r);
                c.stroke(ring, Paint(ringColor), 1.4);
                if (frame.fromLabel) {
                    const double lf = 0.92 * f;
                    const bool left = F.x() < midX && midX - 6 < F.x() + r + 7 + 1.04 * labelWidth(*frame.fromLabel, lf);
                    if (left)
                        text(c, *frame.fromLabel, Fonts::ui(lf, FontWeight::Medium), ringColor, 0, {F.x() - r - 7, F.y() - 1},
                             UnitPoint::trailing());
                    else
                        text(c, *frame.fromLabel, Fonts::ui(lf, FontWeight::Medium), ringColor, 0, {F.x() + r + 7, F.y() - 1},
                             UnitPoint::leading());
                }
            });
        }
    }

    // 7. The dot with its halo and ripple.
    if (dot && frame.dotAlpha > 0.001 && frame.dotScale > 0.001) {
        const QPointF p = *dot;
        ctx.copy([&](GraphicsContext& c) {
            const double base = c.opacity();
            c.setOpacity(base * frame.dotAlpha);
            if (frame.ripple) {
                const double q = *frame.ripple;
                c.copy([&](GraphicsContext& r) {
                    r.setOpacity(base * frame.dotAlpha * 0.55 * (1 - q));
                    const double radius = std::sqrt(std::max(q, 0.0)) * 30 + 8;
                    QPainterPath ring;
                    ring.addEllipse(p, radius, radius);
                    r.stroke(ring, Paint(style.dot), 1.5);
                });
            }
            const double haloRadius = frame.dotScale * 14 * frame.halo;
            QPainterPath halo;
            halo.addEllipse(p, haloRadius, haloRadius);
            c.fill(halo, Paint(style.dot.opacity(std::min(style.halo * (1 + frame.glow), 1.0))));
            const double dotRadius = frame.dotScale * 6;
            QPainterPath core;
            core.addEllipse(p, dotRadius, dotRadius);
            c.fill(core, Paint(style.dot));
        });
    }
}

} // namespace tovik::CrosshairMap
