#include "app/insights_page/lengths_apps_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"

#include <QHash>
#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace LengthsCard {

namespace {

const QHash<QString, QString>& phrases()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("under 5 s"), QStringLiteral("under 5 seconds")},
        {QStringLiteral("5 to 15 s"), QStringLiteral("5 to 15 seconds")},
        {QStringLiteral("15 to 30 s"), QStringLiteral("15 to 30 seconds")},
        {QStringLiteral("30 s to 1 min"), QStringLiteral("30 seconds to a minute")},
        {QStringLiteral("1 to 2 min"), QStringLiteral("1 to 2 minutes")},
        {QStringLiteral("over 2 min"), QStringLiteral("over 2 minutes")},
    };
    return table;
}

} // namespace

std::optional<qsizetype> best(const QList<InsightsCount>& lengths)
{
    if (lengths.isEmpty())
        return std::nullopt;
    qsizetype b = 0;
    for (qsizetype i = 1; i < lengths.size(); ++i)
        if (lengths[i].count > lengths[b].count)
            b = i;
    return b;
}

std::optional<QString> sentence(const QList<InsightsCount>& lengths)
{
    const std::optional<qsizetype> b = best(lengths);
    if (!b)
        return std::nullopt;
    const auto it = phrases().constFind(lengths[*b].label);
    if (it == phrases().constEnd())
        return std::nullopt;
    return QStringLiteral("Most of what you say lands in ") + *it + u'.';
}

View view(const InsightsDeep& d)
{
    const QList<InsightsCount>& lengths = d.talkLengths;
    const std::optional<qsizetype> b = best(lengths);
    qint64 scale = 1;
    for (const InsightsCount& c : lengths)
        scale = std::max(scale, c.count);
    std::vector<View> columns;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const InsightsCount& c = lengths[i];
        const double height = std::max(double(c.count) * 100 / double(scale), 2.0);
        columns.push_back(VStack(HAlign::Center, 8,
                                 {
                                     Text(Fmt::grouped(c.count)).font(Fonts::calmCaption()).foregroundStyle(Calm::text2()).modifier(Css{12, 1.1}),
                                     Shape::roundedRect(4)
                                         .fill(Calm::mint())
                                         .opacity(b == i ? 1 : 0.55)
                                         .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height}),
                                     Text(c.label)
                                         .font(Fonts::calmCaption())
                                         .foregroundStyle(Calm::text3())
                                         .lineLimit(1)
                                         .fixedSize()
                                         .modifier(Css{12, 1.1}),
                                 })
                              .frame({.maxWidth = kInfinity})
                              .accessibilityElement(AccessibilityChildren::Combine));
    }
    std::vector<View> content{
        PanelTitle(QStringLiteral("How long you talk")),
        HStack(VAlign::Bottom, 12, std::move(columns))
            .frame({.maxWidth = kInfinity, .minHeight = 140, .maxHeight = 140, .alignment = Alignment::bottom()}),
    };
    if (const std::optional<QString> line = sentence(lengths))
        content.push_back(Text(*line).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).modifier(Css{16, 1.1}));
    return InsightCard(24, 16, std::move(content));
}

} // namespace LengthsCard

namespace AppsTableCard {

namespace {

View row(const QString& a, const QString& b, const QString& c, const QString& d, bool header)
{
    const Color first = header ? Calm::text3() : Calm::text1();
    const Color quiet = header ? Calm::text3() : Calm::text2();
    const auto number = [](const QString& text, const Color& color) {
        return Text(text).foregroundStyle(color).lineLimit(1).frame(
            {.minWidth = 90, .maxWidth = 90, .alignment = Alignment::trailing()});
    };
    return HStack(VAlign::Center, 0,
                  {
                      Text(a).foregroundStyle(first).lineLimit(1).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                      number(b, first),
                      number(c, quiet),
                      number(d, quiet),
                  });
}

} // namespace

View view(const QList<InsightsAppRow>& apps)
{
    std::vector<View> content{
        PanelTitle(QStringLiteral("Apps")).padding(Edge::Bottom, 12),
        row(QStringLiteral("App"), QStringLiteral("Words"), QStringLiteral("Dictations"), QStringLiteral("Pace"), true)
            .font(Fonts::calmCaption())
            .modifier(Css{12, 1.1})
            .padding(Edge::Vertical, 8)
            .overlay(Shape::rect().fill(InsightsLook::tableRule()).frame(std::nullopt, 1), Alignment::bottom()),
    };
    for (const InsightsAppRow& app : apps)
        content.push_back(row(app.name, Fmt::grouped(app.words), Fmt::grouped(app.dictations),
                              app.wpm ? QString::number(*app.wpm) : QString(), false)
                              .font(Fonts::calmBody())
                              .modifier(Css{16, 1.1})
                              .padding(Edge::Vertical, 12)
                              .overlay(Shape::rect().fill(InsightsLook::rowRule()).frame(std::nullopt, 1), Alignment::bottom())
                              .id(app.name)
                              .accessibilityElement(AccessibilityChildren::Combine));
    return InsightCard(24, 0, std::move(content));
}

} // namespace AppsTableCard

} // namespace tovik
