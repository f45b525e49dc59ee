#include "app/share/pace_card.h"

#include "app/design/calm.h"
#include "app/design/surfaces.h"
#include "app/design/type_scale.h"
#include "app/design/typography.h"
#include "app/insights_page/card_kit.h"
#include "ui/draw/canvas.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tovik {

using namespace tovik::ui;
using namespace Qt::StringLiterals;
namespace Calm = design::Calm;
namespace TypeScale = design::TypeScale;

namespace PaceGaugeText {

double fraction(int wpm)
{
    return wpm < 1 ? 0 : std::min(double(wpm) / 200, 1.0);
}

std::optional<QString> ratio(int wpm)
{
    const double r = double(wpm) / typistWPM;
    if (!(r >= 1.1))
        return std::nullopt;
    return QString::asprintf("%.1f", r).remove(u".0"_s) + u"×"_s;
}

QString accessibilityLabel(int wpm)
{
    const std::optional<QString> r = ratio(wpm);
    return r ? *r + u" faster than typing"_s : u"About as fast as typing"_s;
}

} // namespace PaceGaugeText

View PaceGauge(int wpm)
{
    using std::numbers::pi;
    return Canvas([wpm](GraphicsContext& g, QSizeF size) {
               const QPointF c(size.width() / 2, 112);
               const double r = 90;
               QPainterPath track;
               track.moveTo(c.x() - r, c.y());
               track.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -180);
               const StrokeStyle style{.lineWidth = 16, .cap = Qt::RoundCap, .join = Qt::MiterJoin, .miterLimit = 10};
               g.stroke(track, Calm::track(), style);
               if (const double f = PaceGaugeText::fraction(wpm); f > 0)
                   g.stroke(trimPath(track, 0, f), Calm::mint(), style);
               const double a = pi + pi * PaceGaugeText::typistWPM / 200.0;
               const QPointF dir(std::cos(a), std::sin(a));
               QPainterPath tick;
               tick.moveTo(c + 80 * dir);
               tick.lineTo(c + 104 * dir);
               g.stroke(tick, Calm::text1(), 2);
               const auto text = [&](const QString& s, const Font& font, const Color& color, QPointF at) {
                   g.draw(g.resolve(TextRun{.text = s, .font = font, .color = Paint(color)}), at, UnitPoint{0.5, 0.78});
               };
               text(u"typist"_s, design::Fonts::calmCaption(), Calm::text3(), c + 118 * dir + QPointF(0, 4));
               const std::optional<QString> ratio = PaceGaugeText::ratio(wpm);
               text(ratio.value_or(u"About"_s), design::Fonts::calmBodyBold(), Calm::text1(), {c.x(), 92});
               text(ratio ? u"faster than typing"_s : u"as fast as typing"_s, design::Fonts::calmCaption(), Calm::text3(), {c.x(), 112});
           })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(PaceGaugeText::accessibilityLabel(wpm));
}

View PaceCard(int wpm)
{
    return InsightCard(24, 4,
                       {
                           InfoLine({.key = u"pace"_s,
                                     .tip = u"How fast you speak while dictating, next to the average typist: 52 wpm in Aalto University's study of 168,000 people."_s,
                                     .width = 260,
                                     .trailing = false,
                                     .gap = 8,
                                     .iconSpacing = 6,
                                     .label = CardLabel(u"Words per minute"_s, Calm::text3())}),
                           DisplayNumber(QString::number(wpm), TypeScale::insightNumber, Calm::text1()),
                           PaceGauge(wpm).frame({.maxWidth = kInfinity, .minHeight = 128, .maxHeight = 128}).padding(Edge::Top, 8),
                       });
}

} // namespace tovik
