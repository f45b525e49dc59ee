#include "app/insights_page/profile_ready_title.h"

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace ProfileReadyMotion {

double drawing(double t)
{
    const double x = std::clamp((t - 0.15) / 1.9, 0.0, 1.0);
    return x < 0.5 ? 4 * x * x * x : 1 - std::pow(2 - 2 * x, 3) / 2;
}

double text(double t)
{
    const double y = std::clamp((t - 1.15) / 0.6, 0.0, 1.0);
    return y * y * (3 - 2 * y);
}

} // namespace ProfileReadyMotion

QPainterPath handLoops(const QRectF& rect)
{
    std::vector<QPointF> points;
    points.reserve(601);
    double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
    for (int i = 0; i <= 600; ++i) {
        const double u = i / 600.0;
        const double theta = 7 * std::numbers::pi * u - 0.8 * std::numbers::pi;
        const double a = 1 - 0.34 * u;
        const double y = 4.3 * a * std::cos(theta) - 1.6 * u;
        const double x = theta - 2.25 * a * std::sin(theta) + 0.3 * y;
        points.emplace_back(x, y);
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    // Centred across, and with the loops' vertical middle at 42 % of the height (their own y
    // points up, so it is turned to point down the screen about that middle).
    const double k = std::min(1.1 * rect.width() / (xMax - xMin), 0.7 * rect.height() / (yMax - yMin));
    QPainterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF p(rect.left() + (rect.width() - (xMax - xMin) * k) / 2 + k * (points[i].x() - xMin),
                        rect.top() + 0.42 * rect.height() + k * (yMin + yMax) / 2 - k * points[i].y());
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    return path;
}

View ProfileReadyTitle(double t)
{
    const double p1 = ProfileReadyMotion::drawing(t);
    const double p2 = ProfileReadyMotion::text(t);
    return GeometryReader([p1, p2](const GeometryProxy& proxy) {
               const double h = proxy.size.height();
               StrokeStyle line{.lineWidth = 0.062 * h, .cap = Qt::RoundCap, .join = Qt::RoundJoin};
               return ZStack(Alignment::bottomLeading(),
                             {
                                 ColorView(Theme::paper()),
                                 Shape::path([](const QRectF& r) { return handLoops(r); })
                                     .trim(0, p1)
                                     .stroke(Theme::ink().opacity(0.085), line)
                                     .opacity(p1 > 0 ? 1 : 0),
                                 VStack(HAlign::Leading, 12,
                                        {
                                            Text(QStringLiteral("Your talker profile"))
                                                .font(Fonts::calmCaptionBold())
                                                .foregroundStyle(Theme::muted()),
                                            Text(headlineText(QStringLiteral("Your profile is *ready.*"), TypeScale::profileReady))
                                                .foregroundStyle(Theme::ink())
                                                .lineLimit(1)
                                                .minimumScaleFactor(0.5),
                                        })
                                     .opacity(p2)
                                     .offset(0, (1 - p2) * 16)
                                     .padding(Edge::Leading, 64)
                                     .padding(Edge::Bottom, 58),
                             });
           })
        .accessibilityElement(AccessibilityChildren::Ignore)
        .accessibilityLabel(QStringLiteral("Your profile is ready"));
}

} // namespace tovik
