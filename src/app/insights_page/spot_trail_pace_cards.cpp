#include "app/insights_page/spot_trail_pace_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace SpotTrailCard {

namespace {

// Every step goes the way of the whole move on each axis that counts.
bool steady(const QList<MapSpot>& spots, double dx, double dy)
{
    for (qsizetype i = 1; i < spots.size(); ++i) {
        const double sx = spots[i].x - spots[i - 1].x;
        const double sy = spots[i].y - spots[i - 1].y;
        if (std::abs(dx) >= 0.03 && sx * dx < 0)
            return false;
        if (std::abs(dy) >= 0.03 && sy * dy < 0)
            return false;
    }
    return true;
}

} // namespace

QString caption(const QList<MapSpot>& spots, bool ready)
{
    if (spots.size() < 2)
        return ready ? QStringLiteral("One spot so far. It moves at every update.")
                     : QStringLiteral("Your first spot lands at ") + Fmt::grouped(2000) + QStringLiteral(" words.");
    QStringList counts;
    for (const MapSpot& s : spots)
        counts.append(Fmt::k(s.words));
    QString text = QStringLiteral("At ") + Fmt::list(counts) + QStringLiteral(" words.");
    const double dx = spots.last().x - spots.first().x;
    const double dy = spots.last().y - spots.first().y;
    QStringList moves;
    if (std::abs(dx) >= 0.03)
        moves.append(dx >= 0 ? QStringLiteral("Longer") : QStringLiteral("Shorter"));
    if (std::abs(dy) >= 0.03) {
        QString move = dy >= 0 ? QStringLiteral("Softer") : QStringLiteral("More direct");
        moves.append(moves.isEmpty() ? move : move.toLower());
    }
    const QString first = Fmt::k(spots.first().words);
    if (moves.isEmpty())
        return text + QStringLiteral(" Steady since ") + first + u'.';
    text += u' ' + moves.join(QStringLiteral(" and "));
    if (spots.size() == 2 || !steady(spots, dx, dy))
        return text + QStringLiteral(" than at ") + first + u'.';
    return text + QStringLiteral(" every time.");
}

View view(const QList<MapSpot>& spots, bool ready)
{
    const View map = Canvas(CanvasInputs(spots), [spots](GraphicsContext& ctx, QSizeF size) {
                         const double s = std::min(size.width() / 400, size.height() / 260);
                         const double ox = (size.width() - 400 * s) / 2, oy = (size.height() - 260 * s) / 2;
                         const auto at = [=](double px, double py) { return QPointF(ox + s * px, oy + s * py); };
                         QPainterPath cross;
                         cross.moveTo(at(90, 130));
                         cross.lineTo(at(310, 130));
                         cross.moveTo(at(200, 30));
                         cross.lineTo(at(200, 230));
                         ctx.stroke(cross, Paint(InsightsLook::mapCross()), 1);
                         struct Label {
                             const char* text;
                             QPointF point;
                             UnitPoint anchor;
                         };
                         const Label labels[] = {{"Softens it", {200, 20}, {0.5, 0.78}},
                                                 {"Straight to it", {200, 250}, {0.5, 0.78}},
                                                 {"Says it short", {82, 134}, {1.0, 0.78}},
                                                 {"Says it all", {318, 134}, {0.0, 0.78}}};
                         const Font caption = Fonts::calmCaption();
                         for (const Label& l : labels) {
                             TextRun run{QString::fromLatin1(l.text)};
                             run.font = caption.withSize(caption.size() * s);
                             run.color = Paint(Calm::text3());
                             ctx.draw(ctx.resolve(StyledText(run)), at(l.point.x(), l.point.y()), l.anchor);
                         }
                         QList<QPointF> points;
                         for (const MapSpot& spot : spots)
                             points.append(at(90 + 220 * spot.x, 230 - 200 * spot.y));
                         if (points.isEmpty())
                             points.append(at(200, 130));
                         if (points.size() >= 2) {
                             QPainterPath trail;
                             trail.moveTo(points.first());
                             for (qsizetype i = 1; i < points.size(); ++i)
                                 trail.lineTo(points[i]);
                             ctx.stroke(trail, Paint(Calm::mint()),
                                        StrokeStyle{.lineWidth = 1.5, .cap = Qt::FlatCap, .join = Qt::MiterJoin, .miterLimit = 10,
                                                    .dash = {4, 4}, .dashPhase = 0});
                         }
                         for (qsizetype i = 0; i < points.size(); ++i) {
                             const bool last = i == points.size() - 1;
                             const double r = (last ? 7 : 4) * s;
                             QPainterPath dot;
                             dot.addEllipse(points[i], r, r);
                             ctx.fill(dot, Paint(last ? Calm::mintBright() : Calm::mintBright().opacity(0.45)));
                         }
                     })
                         .frame({.maxWidth = kInfinity, .minHeight = 240, .maxHeight = 240})
                         .accessibilityElement(AccessibilityChildren::Ignore)
                         .accessibilityLabel(QStringLiteral("Your spot on the talker map at each update"));
    return InsightCard(24, 12,
                       {
                           PanelTitle(QStringLiteral("How your spot moved")),
                           map,
                           Text(caption(spots, ready)).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).modifier(Css{12, 1.1}),
                       });
}

} // namespace SpotTrailCard

namespace PaceThroughDayCard {

QString line(const Parts& parts)
{
    if (parts.size() < 2)
        return QStringLiteral("The same pace all day.");
    qsizetype fastest = 0, slowest = 0;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].second > parts[fastest].second)
            fastest = i;
        if (parts[i].second < parts[slowest].second)
            slowest = i;
    }
    if (parts[slowest].second >= parts[fastest].second)
        return QStringLiteral("The same pace all day.");
    const auto afterDark = [](const QString& label) {
        return label == QStringLiteral("Evening") || label == QStringLiteral("Night");
    };
    const QString& fast = parts[fastest].first;
    if (!afterDark(fast))
        return QStringLiteral("Fastest in the ") + fast.toLower() +
               (afterDark(parts[slowest].first) ? QStringLiteral(", calmer after dark.") : QStringLiteral("."));
    return fast == QStringLiteral("Night") ? QStringLiteral("You speed up at night.") : QStringLiteral("You speed up in the evening.");
}

View view(const Parts& parts)
{
    std::vector<View> content{PanelTitle(QStringLiteral("Pace through the day"))};
    for (const auto& [label, pace] : parts) {
        const double share = std::min(double(pace) / 200, 1.0);
        const View bar = GeometryReader([share](const GeometryProxy& proxy) {
                             return ZStack(Alignment::leading(),
                                           {Shape::capsule().fill(InsightsLook::track()),
                                            Shape::capsule().fill(Calm::mint()).frame(std::max(share * proxy.size.width(), 10.0), 10)});
                         }).frame(std::nullopt, 10);
        content.push_back(HStack(VAlign::Center, 16,
                                 {
                                     Text(label)
                                         .font(Fonts::calmBody())
                                         .foregroundStyle(Calm::text2())
                                         .modifier(Css{16, 1.1})
                                         .frame({.minWidth = 96, .maxWidth = 96, .alignment = Alignment::leading()}),
                                     bar,
                                     Text(QString::number(pace) + QStringLiteral(" wpm"))
                                         .font(Fonts::calmBodyBold())
                                         .foregroundStyle(Calm::text1())
                                         .modifier(Css{16, 1.1})
                                         .frame({.minWidth = 80, .maxWidth = 80, .alignment = Alignment::trailing()}),
                                 })
                              .id(label)
                              .accessibilityElement(AccessibilityChildren::Combine));
    }
    content.push_back(
        Text(line(parts)).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).modifier(Css{16, 1.1}).padding(Edge::Top, 8));
    return InsightCard(24, 16, std::move(content));
}

} // namespace PaceThroughDayCard

} // namespace tovik
