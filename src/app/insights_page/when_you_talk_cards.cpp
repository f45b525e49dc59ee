#include "app/insights_page/when_you_talk_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/streak_card.h"
#include "core/insights/insight_wording.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace WhenYouTalkCard {

QList<qint64> byHour(const InsightsDeep& d)
{
    QList<qint64> hours(24, 0);
    for (const auto& row : d.hourWeekday)
        for (int h = 0; h < 24; ++h)
            hours[h] += row[size_t(h)];
    return hours;
}

QList<int> span(const QList<qint64>& hours)
{
    int first = -1, last = -1;
    for (int h = 0; h < hours.size(); ++h)
        if (hours[h] > 0) {
            if (first < 0)
                first = h;
            last = h;
        }
    first = std::min(first < 0 ? 7 : first, 7);
    last = std::max(last < 0 ? 22 : last, 22);
    QList<int> shown;
    for (int h = first; h <= last; ++h)
        shown.append(h);
    return shown;
}

QString line(const QList<qint64>& hours)
{
    const std::optional<int> busiest = InsightsWords::busiestHour(hours);
    if (!busiest)
        return {};
    QString sentence = QStringLiteral("Most at ") + InsightsWords::hourName(*busiest) + u'.';
    if (InsightsWords::lunchIsQuiet(hours))
        return sentence + QStringLiteral(" Lunch goes quiet.");
    struct Part {
        const char* name;
        QList<int> hours;
    };
    static const QList<Part> parts = {{"Mornings", {5, 6, 7, 8, 9, 10, 11}},
                                      {"Afternoons", {12, 13, 14, 15, 16}},
                                      {"Evenings", {17, 18, 19, 20, 21}},
                                      {"Late nights", {22, 23, 0, 1, 2, 3, 4}}};
    qint64 total = 0;
    for (qint64 v : hours)
        total += v;
    for (const Part& part : parts) {
        if (!part.hours.contains(*busiest))
            continue;
        qint64 sum = 0;
        for (int h : part.hours)
            sum += hours.value(h);
        if (total > 0 && double(sum) / double(total) >= 0.4)
            sentence += u' ' + QString::fromLatin1(part.name) + QStringLiteral(" are yours.");
        break;
    }
    return sentence;
}

QString shortHour(int hour)
{
    if (hour == 0)
        return QStringLiteral("12a");
    if (hour == 12)
        return QStringLiteral("12p");
    return hour > 12 ? QString::number(hour - 12) + u'p' : QString::number(hour) + u'a';
}

View view(const InsightsDeep& d)
{
    const QList<qint64> hours = byHour(d);
    const QList<int> shown = span(hours);
    const std::optional<int> busiest = InsightsWords::busiestHour(hours);
    qint64 peak = 1;
    for (int h : shown)
        peak = std::max(peak, hours[h]);
    std::vector<View> columns;
    for (int h : shown) {
        const qint64 count = hours[h];
        const double height = count > 0 ? std::max(2.0, double(count) * 80 / double(peak)) : 0;
        columns.push_back(VStack(HAlign::Center, 6,
                                 {
                                     Shape::roundedRect(3)
                                         .fill(busiest == h ? InsightsLook::barPeak() : InsightsLook::tealBar())
                                         .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height}),
                                     Text((h - shown[0]) % 3 == 0 ? shortHour(h) : QString())
                                         .font(Fonts::calmCaption())
                                         .foregroundStyle(InsightsLook::tealCaption())
                                         .fixedSize()
                                         .frame(std::nullopt, 14),
                                 })
                              .frame({.maxWidth = kInfinity}));
    }
    return TealCard(32, 24, 8,
                    {
                        CardLabel(QStringLiteral("When you talk"), Calm::mintOnTeal()),
                        Text(line(hours))
                            .font(Fonts::insightAnswer())
                            .tracking(-0.56)
                            .foregroundStyle(InsightsLook::onTeal())
                            .modifier(Css{28, 0.95})
                            .fixedSize(false, true),
                        HStack(VAlign::Bottom, 8, std::move(columns))
                            .frame({.maxWidth = kInfinity, .minHeight = 104, .maxHeight = 104, .alignment = Alignment::bottom()})
                            .padding(Edge::Top, 16)
                            .accessibilityHidden(),
                    });
}

} // namespace WhenYouTalkCard

namespace HourGridCard {

QList<QList<qint64>> rows(const InsightsDeep& d)
{
    static const int order[] = {6, 0, 1, 2, 3, 4, 5};
    QList<QList<qint64>> result;
    for (int k : order) {
        QList<qint64> row(24, 0);
        if (k < d.hourWeekdayWords.size())
            for (int h = 0; h < 24; ++h)
                row[h] = d.hourWeekdayWords[k][size_t(h)];
        result.append(row);
    }
    return result;
}

double cellWidth(double width)
{
    return std::max(0.0, (width - 69) / 24);
}

View view(const InsightsDeep& d)
{
    const QList<QList<qint64>> grid = rows(d);
    qint64 peak = 1;
    for (const auto& row : grid)
        for (qint64 v : row)
            peak = std::max(peak, v);
    std::vector<View> labels;
    for (const QString& day : StreakCalendar::weekdayLabels())
        labels.push_back(Text(day)
                             .font(Fonts::calmCaption())
                             .foregroundStyle(Calm::text3())
                             .frame({.minWidth = 36, .maxWidth = 36, .minHeight = 14, .maxHeight = 14,
                                     .alignment = Alignment::leading()}));
    const View drawing = Canvas(CanvasInputs(std::tuple(grid, peak)), [grid, peak](GraphicsContext& ctx, QSizeF size) {
                             const double cw = cellWidth(size.width());
                             if (cw <= 0)
                                 return;
                             for (int r = 0; r < 7; ++r)
                                 for (int c = 0; c < 24; ++c) {
                                     const double ratio = double(grid[r][c]) / double(peak);
                                     const Color fill = ratio < 0.08 ? InsightsLook::gridEmpty()
                                                                     : InsightsLook::heatCell().opacity(0.2 + 0.8 * std::min(ratio, 1.0));
                                     ctx.fill(roundedRectPath(QRectF(c * (cw + 3), 17 * r, cw, 14), {2, 2, 2, 2},
                                                              CornerStyle::Continuous),
                                              Paint(fill));
                                 }
                         })
                             .frame({.maxWidth = kInfinity, .minHeight = 116, .maxHeight = 116})
                             .accessibilityHidden();
    std::vector<View> axis;
    const QStringList marks{QStringLiteral("12 AM"), QStringLiteral("6 AM"), QStringLiteral("12 PM"), QStringLiteral("6 PM"),
                            QStringLiteral("11 PM")};
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (i > 0)
            axis.push_back(Spacer(0));
        axis.push_back(Text(marks[i]).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).modifier(Css{12, 1.1}));
    }
    return InsightCard(24, 16,
                       {
                           PanelTitle(QStringLiteral("When, by hour and day")),
                           HStack(VAlign::Top, 3, {VStack(HAlign::Center, 3, std::move(labels)), drawing}),
                           HStack(VAlign::Center, std::nullopt, std::move(axis)).padding(Edge::Leading, 39),
                       });
}

} // namespace HourGridCard

} // namespace tovik
