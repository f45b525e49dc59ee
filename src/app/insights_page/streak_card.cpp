#include "app/insights_page/streak_card.h"

#include "app/design/calm.h"
#include "app/insights_page/insights_scenario.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "ui/draw/canvas.h"
#include "ui/draw/shape.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/interact/hover_surface.h"
#include "ui/view/popup.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace StreakCalendar {

namespace {

constexpr double kPitch = 22;
constexpr double kCell = 18;
constexpr int kMostWeeks = 18;

} // namespace

const QStringList& weekdayLabels()
{
    static const QStringList labels{QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                    QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    return labels;
}

int weeks(int dayCount, double width)
{
    const double fit = (width - 28 - 8 + 4) / kPitch;
    const int cols = std::isfinite(fit) && fit > 0 ? int(std::min(fit, 1000.0)) : 0;
    return std::max(1, std::min({dayCount / 7, kMostWeeks, cols}));
}

Days shown(const Days& days, int weeks)
{
    const qsizetype count = qsizetype(std::max(weeks, 1)) * 7;
    Days result;
    result.reserve(count);
    for (qsizetype i = days.size() - count; i < days.size(); ++i)
        result.append(i >= 0 ? days[i] : std::nullopt);
    return result;
}

std::optional<int> shownIndex(int dayIndex, int dayCount, int weeks)
{
    const int p = dayIndex - (dayCount - weeks * 7);
    if (dayIndex < 0 || dayIndex >= dayCount || p < 0 || p >= weeks * 7)
        return std::nullopt;
    return p;
}

QList<MonthLabel> months(const Days& days, const Calendar& calendar)
{
    QList<MonthLabel> labels;
    if (days.size() < 7)
        return labels;
    const qsizetype columns = days.size() / 7;
    for (qsizetype c = 0; c < columns; ++c) {
        std::optional<QDateTime> first;
        for (qsizetype i = 7 * c; i < std::min(7 * c + 7, days.size()) && !first; ++i)
            if (days[i])
                first = days[i]->date;
        if (!first)
            continue;
        std::optional<QDateTime> prev;
        if (c > 0 && days[7 * c - 7])
            prev = days[7 * c - 7]->date;
        const bool due = !prev || calendar.fields(*first).month != calendar.fields(*prev).month;
        if (!due)
            continue;
        if (!labels.isEmpty() && c - labels.last().col < 3)
            labels.removeLast();
        labels.append({int(c), Fmt::shortMonth(*first, calendar)});
    }
    return labels;
}

std::optional<int> level(qint64 words, qint64 peak)
{
    if (words < 1)
        return std::nullopt;
    const double ratio = double(words) / double(std::max<qint64>(peak, 1));
    return ratio < 0.34 ? 0 : ratio < 0.67 ? 1 : 2;
}

namespace {

bool inRun(const QDateTime& date, const std::optional<QDateTime>& runStart, const std::optional<QDateTime>& runEnd)
{
    return runStart && runEnd && *runStart <= date && date <= *runEnd;
}

View grid(const Days& days, int weekCount, const std::optional<QDateTime>& runStart,
          const std::optional<QDateTime>& runEnd, const Calendar& calendar, std::optional<int> heat)
{
    qint64 peak = 1;
    for (const auto& day : days)
        if (day)
            peak = std::max(peak, day->words);
    const View drawing = Canvas(CanvasInputs(std::tuple(days, weekCount, peak, runStart, runEnd)),
                                [days, weekCount, peak, runStart, runEnd](GraphicsContext& ctx, QSizeF) {
                             const std::vector<Color>& heat = InsightsLook::heat();
                             for (int w = 0; w < weekCount; ++w)
                                 for (int d = 0; d < 7; ++d) {
                                     const auto& entry = days.value(7 * w + d);
                                     if (!entry)
                                         continue;
                                     const QRectF cell(kPitch * w, kPitch * d, kCell, kCell);
                                     const std::optional<int> lv = level(entry->words, peak);
                                     ctx.fill(roundedRectPath(cell, {4, 4, 4, 4}, CornerStyle::Continuous),
                                              Paint(lv ? heat[size_t(*lv)] : InsightsLook::heatNone()));
                                     if (inRun(entry->date, runStart, runEnd))
                                         ctx.stroke(roundedRectPath(cell.adjusted(0.75, 0.75, -0.75, -0.75), {3.25, 3.25, 3.25, 3.25},
                                                                    CornerStyle::Continuous),
                                                    Paint(Calm::text1()), 1.5);
                                 }
                         })
                             .frame(kPitch * weekCount - 4, 150)
                             .accessibilityHidden();
    // One hover target per day, over its cell: the gaps and the days to come show nothing; the
    // days are one Tab stop, moved through with the arrows.
    // Each keeps whether it is pointed at, which changes only the tip the host's panel shows:
    // a step of the pointer lays out the two targets it leaves and enters.
    return EnvironmentReader([=](const Environment& env) {
        std::vector<View> targets;
        for (int i = 0; i < weekCount * 7; ++i) {
            const auto& entry = days.value(i);
            if (!entry)
                continue;
            const int col = i / 7;
            const bool snapshot = env.isSnapshot;
            const bool rendered = snapshot && heat == i;
            const DayFact fact = *entry;
            const PopupEdge edge = col < weekCount - 6 ? PopupEdge::Trailing : PopupEdge::Leading;
            const View target = HoverSurface(EmptyView(), [=](const ButtonConfiguration& pointer) {
                const bool open = snapshot ? rendered : pointer.isHovered;
                Popup tip = Popup::tooltip(open, open ? DayTip(fact, calendar) : EmptyView());
                tip.placement = {.edge = edge, .along = PopupAlign::Leading, .gap = 12};
                tip.delay = 0.05;
                return ColorView(Color::clear()).frame(kCell, kCell).contentShape(Shape::rect()).modifier(tip);
            });
            // A keyboard user steps through the days with the arrows and sees each one's tip.
            targets.push_back(target.focusable(true)
                                  .accessibilityLabel(Fmt::longDay(fact.date, calendar))
                                  .accessibilityValue(QStringLiteral("%1 words").arg(Fmt::grouped(fact.words)))
                                  .offset(kPitch * col, kPitch * (i % 7))
                                  .zIndex(rendered ? 10 : 0));
        }
        return ZStack(Alignment::topLeading(),
                      {drawing, ZStack(Alignment::topLeading(), std::move(targets)).focusGroup(FocusGroupKind::Horizontal)})
            .frame({.minWidth = kPitch * weekCount - 4, .maxWidth = kPitch * weekCount - 4, .minHeight = 150,
                    .maxHeight = 150, .alignment = Alignment::topLeading()});
    });
}

} // namespace

View view(const Days& days, const std::optional<QDateTime>& runStart, const std::optional<QDateTime>& runEnd,
          const Calendar& calendar)
{
    return GeometryReader([=](const GeometryProxy& proxy) {
               return EnvironmentReader([=](const Environment& env) {
                   const int weekCount = weeks(int(days.size()), proxy.size.width());
                   const Days visible = shown(days, weekCount);
                   std::optional<int> heat;
                   if (env.isSnapshot)
                       if (const std::optional<int> h = insightsScenario(env).heat)
                           heat = shownIndex(*h, int(days.size()), weekCount);
                   std::vector<View> labels;
                   for (const QString& day : weekdayLabels())
                       labels.push_back(Text(day)
                                            .font(Fonts::calmCaption())
                                            .foregroundStyle(Calm::text3())
                                            .frame({.minHeight = 18, .maxHeight = 18, .alignment = Alignment::leading()}));
                   std::vector<View> monthRow;
                   for (const MonthLabel& m : months(visible, calendar))
                       monthRow.push_back(Text(m.label)
                                              .font(Fonts::calmCaption())
                                              .foregroundStyle(Calm::text3())
                                              .fixedSize()
                                              .offset(kPitch * m.col, 0)
                                              .id(QString::number(m.col)));
                   return HStack(VAlign::Top, 8,
                                 {
                                     VStack(HAlign::Leading, 4, std::move(labels))
                                         .frame({.minWidth = 28, .maxWidth = 28, .alignment = Alignment::leading()})
                                         .padding(Edge::Top, 20),
                                     VStack(HAlign::Leading, 4,
                                            {
                                                ZStack(Alignment::topLeading(), std::move(monthRow))
                                                    .frame({.maxWidth = kInfinity, .minHeight = 16, .maxHeight = 16,
                                                            .alignment = Alignment::topLeading()}),
                                                grid(visible, weekCount, runStart, runEnd, calendar, heat),
                                            }),
                                     Spacer(0),
                                 });
               });
           })
        .frame(std::nullopt, 170);
}

} // namespace StreakCalendar

View DayTip(const DayFact& fact, const Calendar& calendar)
{
    const auto row = [](const QString& label, const QString& value) {
        return HStack(VAlign::Center, std::nullopt,
                      {
                          Text(label).foregroundStyle(Calm::text2()),
                          Spacer(12),
                          Text(value).font(Fonts::calmCaptionBold()).foregroundStyle(Calm::text1()),
                      })
            .font(Fonts::calmCaption());
    };
    return VStack(HAlign::Leading, 6,
                  {
                      Text(Fmt::longDay(fact.date, calendar)).font(Fonts::calmCaptionBold()).foregroundStyle(Calm::text1()),
                      row(QStringLiteral("Words"), Fmt::grouped(fact.words)),
                      row(QStringLiteral("Apps"), QString::number(fact.apps)),
                      row(QStringLiteral("Top app"), fact.topApp.value_or(QStringLiteral("None"))),
                  })
        .padding(Edge::Horizontal, 14)
        .padding(Edge::Vertical, 12)
        .frame({.minWidth = 220, .maxWidth = 220, .alignment = Alignment::leading()})
        .background(Shape::roundedRect(12).fill(Calm::ink()))
        .overlay(Shape::roundedRect(12).strokeBorder(Calm::modalEdge(), 1))
        .shadow(Calm::menuShadow(), 16, 0, 12);
}

namespace StreakCard {

QString title(int current)
{
    return current >= 1 ? QString::number(current) + QStringLiteral(" day streak") : QStringLiteral("Your streak");
}

std::optional<QString> note(int longest)
{
    if (longest < 1)
        return std::nullopt;
    return QStringLiteral("Longest · %1 %2").arg(longest).arg(longest == 1 ? QStringLiteral("day") : QStringLiteral("days"));
}

View view(const InsightsSnapshot& s, const Calendar& calendar)
{
    const auto caption = [](const QString& text) {
        return Text(text).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).lineLimit(1).fixedSize().modifier(Css{12, 1.1});
    };
    const auto square = [](const Color& fill) { return Shape::roundedRect(3).fill(fill).frame(14, 14); };
    const std::vector<Color>& heat = InsightsLook::heat();
    const auto scaleKey = [=] {
        return HStack(VAlign::Center, 8,
                      {caption(QStringLiteral("Less")), square(InsightsLook::heatNone()), square(heat[0]), square(heat[1]),
                       square(heat[2]), caption(QStringLiteral("More"))});
    };
    const auto streakKey = [=] {
        return HStack(VAlign::Center, 8,
                      {Shape::roundedRect(3).strokeBorder(Calm::text1(), 1.5).frame(14, 14),
                       caption(QStringLiteral("Current streak"))});
    };
    const View legend = ViewThatFits({HStack(VAlign::Center, 8, {scaleKey(), Spacer(12), streakKey()}),
                                      VStack(HAlign::Leading, 8, {scaleKey(), streakKey()})},
                                     true, false);
    return InsightCard(24, 16,
                       {
                           BigTitle(title(s.streak.current), note(s.streak.longest)),
                           StreakCalendar::view(s.calendarDays, s.streak.runStart, s.streak.runEnd, calendar),
                           legend,
                       });
}

} // namespace StreakCard

} // namespace tovik
