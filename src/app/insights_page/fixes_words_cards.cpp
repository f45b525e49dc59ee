#include "app/insights_page/fixes_words_cards.h"

#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/insights_page/insights_format.h"
#include "ui/draw/shape.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace FixesCard {

InsightsFixes fixes(const InsightsSnapshot::RangeStats& r)
{
    InsightsFixes f = r.fixes;
    f.fillers = 0;
    for (const InsightsCount& c : r.deep.tookOut)
        f.fillers += c.count;
    return f;
}

QList<Row> rows(const InsightsFixes& f)
{
    const QList<Row> all = {
        {f.fillers, QStringLiteral("fillers removed"),
         QStringLiteral("Um, uh, like and you know, taken out before your words landed.")},
        {f.corrections, QStringLiteral("changes of mind"),
         QStringLiteral("When you corrected yourself mid sentence, Tovik kept only the final version.")},
        {f.dictionaryNames, QStringLiteral("names spelled your way"),
         QStringLiteral("Words from your Dictionary that Tovik got right.")},
    };
    QList<Row> shown;
    for (const Row& row : all)
        if (row.n > 2)
            shown.append(row);
    return shown;
}

qint64 total(const InsightsFixes& f)
{
    return f.fillers + f.corrections + f.dictionaryNames;
}

View view(const InsightsFixes& f)
{
    std::vector<View> content{
        CardLabel(QStringLiteral("Fixes Tovik made"), Calm::text3()),
        DisplayNumber(Fmt::grouped(total(f)), TypeScale::insightNumber, Calm::text1()),
        Shape::rect().fill(Calm::line()).frame(std::nullopt, 1).padding(Edge::Top, 12).padding(Edge::Bottom, 4),
    };
    const QList<Row> shown = rows(f);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Row& row = shown[i];
        TextRun count{Fmt::grouped(row.n) + u' '};
        count.font = Fonts::calmBodyBold();
        count.color = Paint(Calm::text1());
        TextRun label{row.label};
        label.font = Fonts::calmBody();
        label.color = Paint(Calm::text2());
        const View line = Text(StyledText({count, label})).lineLimit(1).modifier(Css{16, 1.1});
        content.push_back(InfoLine({.key = QStringLiteral("fix%1").arg(i),
                                    .tip = row.tip,
                                    .width = 240,
                                    .trailing = true,
                                    .gap = 4,
                                    .iconSpacing = 6,
                                    .label = line})
                              .padding(Edge::Vertical, 8));
    }
    return InsightCard(24, 4, std::move(content));
}

} // namespace FixesCard

namespace WordsCard {

QList<qint64> bars(const InsightsSnapshot::RangeStats& r, InsightsRange range)
{
    if (range != InsightsRange::year)
        return r.deep.dailyWords;
    QList<qint64> months;
    for (const InsightsBar& bar : r.bars) {
        months.append(bar.words);
        if (bar.current)
            break;
    }
    return months;
}

namespace {

// The earliest largest entry.
qsizetype bestIndex(const QList<qint64>& values)
{
    qsizetype best = 0;
    for (qsizetype i = 1; i < values.size(); ++i)
        if (values[i] > values[best])
            best = i;
    return best;
}

} // namespace

std::optional<QString> best(const InsightsSnapshot::RangeStats& r, InsightsRange range, const QDateTime& now,
                            const Calendar& calendar)
{
    const QList<qint64> values = bars(r, range);
    if (std::count_if(values.begin(), values.end(), [](qint64 v) { return v >= 1; }) < 2)
        return std::nullopt;
    const qsizetype index = bestIndex(values);
    const QDateTime start = InsightsEngine::start(range, now, calendar);
    const QString words = QStringLiteral(". ") + Fmt::grouped(values[index]) + QStringLiteral(" words.");
    if (range == InsightsRange::year)
        return QStringLiteral("Best month: ") + Fmt::monthName(calendar.addMonths(start, int(index)), calendar) + words;
    return QStringLiteral("Best day: ") + Fmt::relativeDay(calendar.addDays(start, int(index)), now, calendar) + words;
}

View view(const InsightsSnapshot::RangeStats& r, InsightsRange range, const QDateTime& now, const Calendar& calendar)
{
    std::vector<View> content{
        CardLabel(QStringLiteral("Words"), Calm::text3()),
        DisplayNumber(Fmt::grouped(r.period.words), TypeScale::insightNumber, Calm::text1()),
    };
    if (const std::optional<QString> sentence = best(r, range, now, calendar))
        content.push_back(
            Text(*sentence).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).lineLimit(2).modifier(Css{16, 1.1}));
    content.push_back(Spacer(0));
    const QList<qint64> values = bars(r, range);
    if (values.size() >= 2) {
        const double top = double(std::max<qint64>(*std::max_element(values.begin(), values.end()), 1));
        const qsizetype peak = bestIndex(values);
        std::vector<View> columns;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const Color fill = i == peak && values[i] > 0 ? InsightsLook::barPeak() : InsightsLook::bar();
            columns.push_back(Shape::roundedRect(2)
                                  .fill(fill)
                                  .frame(std::nullopt, std::max(2.0, 64 * double(values[i]) / top))
                                  .frame({.maxWidth = kInfinity}));
        }
        content.push_back(HStack(VAlign::Bottom, 3, std::move(columns))
                              .frame({.maxWidth = kInfinity, .minHeight = 64, .maxHeight = 64, .alignment = Alignment::bottom()})
                              .padding(Edge::Top, 16)
                              .accessibilityHidden());
    }
    return InsightCard(24, 4, std::move(content));
}

} // namespace WordsCard

namespace WhereWordsGoCard {

QList<CategoryShare> rows(const InsightsDeep& d)
{
    QList<CategoryShare> shown;
    for (const CategoryShare& c : d.categories)
        if (c.dictations >= 3 && c.share >= 0.005)
            shown.append(c);
    return shown;
}

SVGIcon icon(AppCategory category)
{
    const auto path = [](const char* d) { return SVGIcon{QString::fromLatin1(d), QRectF(0, 0, 20, 20), false}; };
    switch (category) {
    case AppCategory::messages:
        return path("M4 5 H16 V13 H9 L5.5 16 V13 H4 Z");
    case AppCategory::email:
        return path("M3.5 5.5 H16.5 V14.5 H3.5 Z M3.5 6 L10 11 L16.5 6");
    case AppCategory::aiChats:
        return path("M10 3 L11.6 8.4 L17 10 L11.6 11.6 L10 17 L8.4 11.6 L3 10 L8.4 8.4 Z");
    case AppCategory::code:
        return path("M7 6 L3 10 L7 14 M13 6 L17 10 L13 14");
    case AppCategory::notes:
        return path("M6 3.5 H12 L15 6.5 V16.5 H6 Z M8.5 10 H12.5 M8.5 13 H12.5");
    case AppCategory::other:
        return path("M5 10 H5.1 M10 10 H10.1 M15 10 H15.1");
    }
    return path("");
}

QString name(AppCategory category)
{
    switch (category) {
    case AppCategory::messages:
        return QStringLiteral("Messages");
    case AppCategory::email:
        return QStringLiteral("Emails");
    case AppCategory::aiChats:
        return QStringLiteral("AI chats");
    case AppCategory::code:
        return QStringLiteral("Code");
    case AppCategory::notes:
        return QStringLiteral("Notes and docs");
    case AppCategory::other:
        return QStringLiteral("Other");
    }
    return {};
}

View view(const InsightsDeep& d)
{
    const QList<CategoryShare> shown = rows(d);
    const qsizetype n = shown.size();
    QList<int> percents;
    int top = 0;
    for (const CategoryShare& c : shown) {
        percents.append(int(std::round(c.share * 100)));
        top = std::max(top, percents.last());
    }
    if (shown.isEmpty())
        top = 1;
    const QString note = d.appCount == 1 ? QStringLiteral("1 app") : QStringLiteral("%1 apps").arg(d.appCount);
    const double height = double(n) * 32 + double(std::max<qsizetype>(n - 1, 0)) * 16;
    const View area = GeometryReader([shown, percents, top](const GeometryProxy& proxy) {
        const double w = proxy.size.width();
        const double unit = std::clamp(top >= 1 ? (w - 20 - 32 - 150) / top : w - 202, 1.0, 4.2);
        std::vector<View> lines;
        const std::vector<Color>& shares = InsightsLook::shares();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const CategoryShare& c = shown[i];
            const Color fill = shares[std::min<size_t>(size_t(i), shares.size() - 1)];
            const View bar = Text(QStringLiteral("%1%").arg(percents[i]))
                                 .font(Fonts::calmCaptionBold())
                                 .foregroundStyle(i == 0 ? Calm::onMint() : Calm::text1())
                                 .padding(Edge::Leading, 10)
                                 .frame({.minWidth = std::max(44.0, unit * percents[i]),
                                         .maxWidth = std::max(44.0, unit * percents[i]),
                                         .minHeight = 32,
                                         .maxHeight = 32,
                                         .alignment = Alignment::leading()})
                                 .background(Shape::roundedRect(6).fill(fill));
            lines.push_back(HStack(VAlign::Center, 16,
                                   {
                                       CalmIcon(icon(c.category), 20, 1.5).foregroundStyle(Calm::text2()).frame(20, 20),
                                       bar,
                                       Text(name(c.category) + QStringLiteral(" · ") + Fmt::grouped(c.dictations))
                                           .font(Fonts::calmBody())
                                           .foregroundStyle(Calm::text2())
                                           .lineLimit(1)
                                           .fixedSize()
                                           .modifier(Css{16, 1.1}),
                                   })
                                .accessibilityElement(AccessibilityChildren::Combine));
        }
        return VStack(HAlign::Leading, 16, std::move(lines)).frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
    });
    return InsightCard(24, 16, {BigTitle(QStringLiteral("Where your words go"), note), area.frame(std::nullopt, height)});
}

} // namespace WhereWordsGoCard

} // namespace tovik
