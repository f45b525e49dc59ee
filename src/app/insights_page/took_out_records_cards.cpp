#include "app/insights_page/took_out_records_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "app/insights_page/insights_layouts.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace TookOutCard {

QList<InsightsCount> rows(const InsightsDeep& d, int limit)
{
    QList<InsightsCount> shown;
    for (const InsightsCount& c : d.tookOut)
        if (c.count > 2 && shown.size() < limit)
            shown.append(c);
    return shown;
}

View view(const QList<InsightsCount>& rows)
{
    qint64 top = 1;
    for (const InsightsCount& c : rows)
        top = std::max(top, c.count);
    std::vector<View> content{PanelTitle(QStringLiteral("What Tovik took out"))};
    for (const InsightsCount& c : rows) {
        const double share = double(c.count) / double(top);
        const View bar = GeometryReader([share](const GeometryProxy& proxy) {
                             return ZStack(Alignment::leading(),
                                           {Shape::capsule().fill(InsightsLook::track()),
                                            Shape::capsule().fill(Calm::mint()).frame(std::max(8.0, proxy.size.width() * share), 8)});
                         }).frame(std::nullopt, 8);
        content.push_back(HStack(VAlign::Center, 16,
                                 {
                                     Text(spoken(c.label))
                                         .font(Fonts::calmBody())
                                         .foregroundStyle(Calm::text2())
                                         .lineLimit(1)
                                         .modifier(Css{16, 1.1})
                                         .frame({.minWidth = 90, .maxWidth = 90, .alignment = Alignment::leading()}),
                                     bar,
                                     Text(Fmt::grouped(c.count))
                                         .font(Fonts::calmBodyBold())
                                         .foregroundStyle(Calm::text1())
                                         .modifier(Css{16, 1.1})
                                         .frame({.minWidth = 40, .maxWidth = 40, .alignment = Alignment::trailing()}),
                                 })
                              .id(c.label)
                              .accessibilityElement(AccessibilityChildren::Combine));
    }
    content.push_back(Text(QStringLiteral("The original is always kept. Open any dictation and choose Original."))
                          .font(Fonts::calmCaption())
                          .foregroundStyle(Calm::text3())
                          .modifier(Css{12, 1.1})
                          .padding(Edge::Top, 8));
    return InsightCard(24, 12, std::move(content));
}

} // namespace TookOutCard

namespace RecordsCard {

namespace {

QString appAndDay(const std::optional<QString>& app, const QDateTime& date, const Calendar& calendar)
{
    const QString day = Fmt::shortDay(date, calendar);
    return app ? *app + QStringLiteral(" · ") + day : day;
}

} // namespace

QList<Item> items(const InsightsSnapshot& s, const InsightsDeep& d, const Calendar& calendar)
{
    QList<Item> list;
    if (d.longest)
        list.append({QStringLiteral("Longest dictation"), Fmt::talk(d.longest->seconds),
                     appAndDay(d.longest->app, d.longest->date, calendar)});
    if (d.busiestDay && d.busiestDay->words > 0)
        list.append({QStringLiteral("Busiest day"), Fmt::grouped(d.busiestDay->words) + QStringLiteral(" words"),
                     Fmt::day(d.busiestDay->date, calendar)});
    if (d.fastest)
        list.append({QStringLiteral("Fastest take"), QString::number(d.fastest->wpm) + QStringLiteral(" wpm"),
                     appAndDay(d.fastest->app, d.fastest->date, calendar)});
    if (s.streak.longest > 1) {
        const QString meta = s.streak.longestStart && s.streak.longestEnd
                                 ? Fmt::span(*s.streak.longestStart, *s.streak.longestEnd, calendar)
                                 : QString();
        list.append({QStringLiteral("Longest streak"), QString::number(s.streak.longest) + QStringLiteral(" days"), meta});
    }
    return list;
}

View view(const QList<Item>& items)
{
    std::vector<View> cells;
    for (const Item& item : items)
        cells.push_back(VStack(HAlign::Leading, 6,
                               {
                                   CardLabel(item.key, Calm::text3()),
                                   Text(item.value)
                                       .font(Fonts::insightAnswer())
                                       .foregroundStyle(Calm::text1())
                                       .lineLimit(1)
                                       .minimumScaleFactor(0.7)
                                       .modifier(Css{28, 1.1}),
                                   Text(item.meta)
                                       .font(Fonts::calmCaption())
                                       .foregroundStyle(Calm::text3())
                                       .lineLimit(1)
                                       .modifier(Css{12, 1.1}),
                               })
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .accessibilityElement(AccessibilityChildren::Combine));
    while (cells.size() < 4)
        cells.push_back(ColorView(Color::clear()).frame(std::nullopt, 1));
    return InsightCard(24, 0, {EqualColumnsView(24, 150, std::move(cells))});
}

} // namespace RecordsCard

} // namespace tovik
