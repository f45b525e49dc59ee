#include "app/insights_page/words_line_card.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_ui.h"
#include "ui/draw/canvas.h"
#include "ui/text/text_view.h"

#include <QPainterPath>
#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace WordsLineCard {

QList<Point> points(const InsightsDeep& d, InsightsRange range, const std::optional<QDateTime>& since,
                    const QDateTime& now, const Calendar& calendar)
{
    const QDateTime start = InsightsEngine::start(range, now, calendar);
    QList<Point> days;
    for (qsizetype i = 0; i < d.dailyWords.size(); ++i)
        days.append({calendar.addDays(start, int(i)), d.dailyWords[i]});
    if (since && *since > start) {
        const QDateTime cut = calendar.startOfDay(*since);
        while (!days.isEmpty() && days.first().date < cut)
            days.removeFirst();
    }
    if (range != InsightsRange::year)
        return days;
    QList<Point> weeks;
    for (qsizetype i = 0; i < days.size(); i += 7) {
        Point week{days[i].date, 0};
        for (qsizetype j = i; j < std::min(i + 7, days.size()); ++j)
            week.words += days[j].words;
        weeks.append(week);
    }
    return weeks;
}

QList<int> labelPositions(int n)
{
    QList<int> positions;
    for (int p : {0, n / 3, 2 * n / 3, n - 1})
        if (p >= 0 && p < n && !positions.contains(p))
            positions.append(p);
    std::sort(positions.begin(), positions.end());
    return positions;
}

View view(const InsightsDeep& d, InsightsRange range, const std::optional<QDateTime>& since, const QDateTime& now,
          const Calendar& calendar)
{
    const QList<Point> pts = points(d, range, since, now, calendar);
    double top = 1;
    for (const Point& p : pts)
        top = std::max(top, double(p.words));
    const View chart = Canvas(CanvasInputs(std::tuple(pts, top)), [pts, top](GraphicsContext& ctx, QSizeF size) {
                           const double w = size.width(), h = size.height();
                           QPainterPath grid;
                           for (double f : {0.25, 0.5, 0.75}) {
                               grid.moveTo(0, f * h);
                               grid.lineTo(w, f * h);
                           }
                           ctx.stroke(grid, Paint(InsightsLook::gridLine()), 1);
                           if (pts.isEmpty())
                               return;
                           const double n = double(std::max<qsizetype>(pts.size(), 2) - 1);
                           QPainterPath line;
                           for (qsizetype i = 0; i < pts.size(); ++i) {
                               const QPointF p(w * double(i) / n, h * (170 - 150 * double(pts[i].words) / top) / 180);
                               i == 0 ? line.moveTo(p) : line.lineTo(p);
                           }
                           QPainterPath area = line;
                           area.lineTo(w, h);
                           area.lineTo(0, h);
                           area.closeSubpath();
                           area.setFillRule(Qt::WindingFill);
                           ctx.fill(area, Paint(InsightsLook::area()));
                           ctx.stroke(line, Paint(Calm::mint()),
                                      StrokeStyle{.lineWidth = 2.5, .cap = Qt::FlatCap, .join = Qt::RoundJoin, .miterLimit = 10});
                       })
                           .frame({.maxWidth = kInfinity, .minHeight = 180, .maxHeight = 180})
                           .accessibilityHidden();
    std::vector<View> labels;
    const QList<int> positions = labelPositions(int(pts.size()));
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (i > 0)
            labels.push_back(Spacer(0));
        labels.push_back(Text(Fmt::shortDay(pts[positions[i]].date, calendar)));
    }
    return InsightCard(24, 16,
                       {
                           PanelTitle(range == InsightsRange::year ? QStringLiteral("Words, week by week")
                                                                   : QStringLiteral("Words, day by day"),
                                      InsightsUI::rangeLine(range, now, calendar)),
                           chart,
                           HStack(VAlign::Center, std::nullopt, std::move(labels))
                               .font(Fonts::calmCaption())
                               .foregroundStyle(Calm::text3())
                               .modifier(Css{12, 1.1}),
                       });
}

} // namespace WordsLineCard

} // namespace tovik
