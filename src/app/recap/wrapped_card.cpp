#include "app/recap/wrapped_card.h"

#include "app/design/duzazur_mark.h"
#include "app/design/type_scale.h"
#include "app/design/buttons.h"
#include "app/design/surfaces.h"
#include "app/design/svg_icon.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/insights_page/insights_toolbar.h"
#include "app/posters/poster_text.h"
#include "app/recap/wrapped_palette.h"
#include "core/insights/calendar.h"
#include "core/insights/wrapped_room.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/custom_layout.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;

namespace WrappedCardText {

namespace {

QString rooms(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker)
{
    return QString::number(WrappedRooms::rooms(recap, talker).size());
}

} // namespace

QString eyebrow(const MonthRecap& recap)
{
    return recap.complete ? QStringLiteral("Your month in words") : QStringLiteral("Your month so far");
}

QString title(const MonthRecap& recap)
{
    return QStringLiteral("The ") + PosterText::monthName(recap.month) + QStringLiteral(" Works");
}

QString body(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker)
{
    const qint64 days = recap.activeDays;
    return PosterText::grouped(recap.period.words) + QStringLiteral(" words over ") + QString::number(days)
           + (days == 1 ? QStringLiteral(" day. ") : QStringLiteral(" days. ")) + rooms(recap, talker)
           + LinuxReading::of(QStringLiteral(" rooms, made on your Mac from your own numbers."));
}

QString nudgeTitle(const MonthRecap& recap)
{
    return QStringLiteral("Your ") + PosterText::monthName(recap.month) + QStringLiteral(" is ready.");
}

QString nudgeLine(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker)
{
    return PosterText::grouped(recap.period.words) + QStringLiteral(" words, in ") + rooms(recap, talker)
           + LinuxReading::of(QStringLiteral(" rooms. Made on your Mac."));
}

QList<QString> doors(const MonthRecap& recap, const QList<QDateTime>& past, const QDateTime& now)
{
    const Calendar calendar;
    QList<QString> out{QStringLiteral("Open ") + InsightsEngine::monthName(recap.month, now, calendar)};
    for (const QDateTime& date : past)
        out.append(InsightsEngine::monthName(date, now, calendar));
    return out;
}

} // namespace WrappedCardText

namespace {

// The plain cross of the banners: no style, no press highlight, the whole square clickable.
View cross(const QString& label, std::function<void()> action)
{
    const View face = design::CalmIcon(design::SVGIcon::close(), 11, 1.8)
                          .foregroundStyle(design::Theme::muted())
                          .frame(26, 26)
                          .contentShape(Shape::rect());
    return Button(std::move(action), face).accessibilityLabel(label);
}

View line(const QString& text, const Font& font, const Paint& color)
{
    return Text(text).font(font).foregroundStyle(color);
}

} // namespace

View WrappedCard::body() const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QList<QString> names = WrappedCardText::doors(recap, past, now);
    const auto openAt = [open = open](const QDateTime& date) {
        return [open, date] {
            if (open)
                open(date);
        };
    };
    // Every earlier month that fits, nearest first; never fewer than this recap's own door.
    std::vector<View> rows;
    const qsizetype n = std::max<qsizetype>(past.size(), 1);
    for (qsizetype k = n; k >= 1; --k) {
        std::vector<View> doors{
            design::LightButton(names[0], openAt(recap.month)).accessibilityLabel(names[0]),
        };
        for (qsizetype i = 0; i < std::min(k, past.size()); ++i)
            doors.push_back(GhostButton(names[i + 1], openAt(past[i])).accessibilityLabel(QStringLiteral("Open ") + names[i + 1]));
        rows.push_back(HStack(VAlign::Center, 10, std::move(doors)).fixedSize());
    }
    const View content =
        VStack(HAlign::Leading, 0,
               {
                   line(WrappedCardText::eyebrow(recap), design::Fonts::calmCaptionBold(), design::Theme::tealLabel()),
                   design::Headline(WrappedCardText::title(recap), design::TypeScale::recapTitle).padding(Edge::Top, 8),
                   line(WrappedCardText::body(recap, talker), design::Fonts::recapCardBody(), WrappedPalette::cardBody())
                       .fixedSize(false, true)
                       .frame({.maxWidth = 520, .alignment = Alignment::leading()})
                       .padding(Edge::Top, 8),
                   Spacer(16),
                   ViewThatFits(std::move(rows), true, false),
               })
            .padding(EdgeInsets{24, 28, 24, 28})
            .frame({.maxWidth = kInfinity, .minHeight = 230, .alignment = Alignment::topLeading()})
            .fixedSize(false, true);
    return design::TealSurface{.radius = 14}.body(content.foregroundStyle(WrappedPalette::cardText()));
}

View WrappedNudge::body() const
{
    const View mark = design::DuzazurMark{.tight = true}
                          .fill(WrappedPalette::nudgeMark())
                          .frame(22, 12)
                          .frame(44, 44);
    const View tile = design::TealSurface{.radius = 9}.body(mark).frame(44, 44);
    const View row = HStack(VAlign::Center, 16,
                            {
                                tile,
                                VStack(HAlign::Leading, 2,
                                       {
                                           design::Headline(WrappedCardText::nudgeTitle(recap), design::TypeScale::recapNudge),
                                           line(WrappedCardText::nudgeLine(recap, talker), design::Fonts::calmFootnote(),
                                                design::Theme::muted()),
                                       }),
                                Spacer(),
                                design::InkButton(QStringLiteral("Open"), std::nullopt, onOpen ? onOpen : [] {}),
                                cross(QStringLiteral("Dismiss month"), onDismiss ? onDismiss : [] {}),
                            })
                         .padding(EdgeInsets{14, 18, 14, 18})
                         .foregroundStyle(design::Theme::ink());
    return design::CardSurface{.radius = 12}.body(row);
}

} // namespace tovik
