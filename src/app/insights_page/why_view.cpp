#include "app/insights_page/why_view.h"

#include "app/design/calm.h"
#include "app/design/svg_icon.h"
#include "app/insights_page/profile_map.h"
#include "ui/draw/paint.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace WhyReasons {

QList<std::pair<QString, QString>> reasons(const InsightsSnapshot& snapshot, const InsightsProfile& p)
{
    QList<std::pair<QString, QString>> list;
    list.append({p.x >= 0.5 ? QStringLiteral("You say it all") : QStringLiteral("You say it short"),
                 QStringLiteral("Your typical dictation runs %1 s. The line is %2 s.")
                     .arg(qint64(std::round(p.typicalSeconds)))
                     .arg(20)});
    QString softening = QString::asprintf("%.1f softeners every 100 words. The line is %.0f.", p.softenersPer100, 2.0);
    if (!p.topSofteners.isEmpty()) {
        QStringList entries;
        for (const auto& [phrase, count] : p.topSofteners)
            entries.append(QStringLiteral("“") + phrase + QStringLiteral("” ") + QString::number(count) + QStringLiteral("×"));
        softening += QStringLiteral(" Most often: ") + entries.join(QStringLiteral(", ")) + u'.';
    }
    list.append({p.y >= 0.5 ? QStringLiteral("You soften your asks") : QStringLiteral("You go straight to it"), softening});
    if (snapshot.fixes.corrections >= 1)
        list.append({QStringLiteral("You think out loud"),
                     QStringLiteral("You changed your mind mid sentence %1 times this week. Tovik kept the final version each time.")
                         .arg(snapshot.fixes.corrections)});
    return list;
}

QString caption(InsightsProfile::Kind kind)
{
    switch (kind) {
    case InsightsProfile::Kind::sprinter:
        return QStringLiteral("Says it short, straight to it");
    case InsightsProfile::Kind::architect:
        return QStringLiteral("Says it all, straight to it");
    case InsightsProfile::Kind::diplomat:
        return QStringLiteral("Says it short, softens it");
    case InsightsProfile::Kind::storyteller:
        return QStringLiteral("Says it all, softens it");
    }
    return {};
}

QString description(InsightsProfile::Kind kind)
{
    switch (kind) {
    case InsightsProfile::Kind::sprinter:
        return QStringLiteral("You get to it and get out. Quick replies, clear asks, no padding, so people always know what you "
                              "need. Closers tend to sound sharper in email than they mean to.");
    case InsightsProfile::Kind::architect:
        return QStringLiteral("You lay out the whole picture in one go, with the context and the ask both clear. Nothing is left "
                              "to guess. Architects tend to write long blocks that read better broken up.");
    case InsightsProfile::Kind::diplomat:
        return QStringLiteral("You keep it short and kind. Your messages smooth things over and people like getting them. "
                              "Diplomats tend to soften asks so much that the ask itself gets quiet.");
    case InsightsProfile::Kind::storyteller:
        return QStringLiteral("You give context before you ask, and you soften the ask so it lands kindly. People rarely have to "
                              "ask what you meant. Storytellers tend to get to the point a little late.");
    }
    return {};
}

} // namespace WhyReasons

namespace {

View label(const QString& text)
{
    return Text(text).font(Fonts::calmCaptionBold()).foregroundStyle(Theme::t3());
}

View reason(const QString& title, const QString& body)
{
    return VStack(HAlign::Leading, 3,
                  {
                      Text(title).font(Fonts::calmSubheadlineSemibold()),
                      Text(body).font(Fonts::calmDetail()).foregroundStyle(Theme::muted()).fixedSize(false, true),
                  })
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .padding(Edge::Top, 6)
        .overlay(Shape::rect().fill(Theme::hair()).frame(std::nullopt, 1).offset(0, -4), Alignment::top());
}

View tealGradient()
{
    LinearGradient g;
    g.stops = evenStops(Theme::teal());
    g.start = UnitPoint{0.33, 0};
    g.end = UnitPoint{0.67, 1};
    return ColorView(Paint(g));
}

} // namespace

View WhyView(const InsightsSnapshot& snapshot, const InsightsProfile& profile, std::function<void()> onClose)
{
    const InsightsProfile::Kind kind = profile.kind;
    const View close = Button(onClose,
                              CalmIcon(SVGIcon::close(), 12, 2)
                                  .foregroundStyle(InsightsLook::onTeal())
                                  .frame(28, 28)
                                  .background(Shape::circle().fill(InsightsLook::onTealDisc())))
                           .keyboardShortcut({Qt::Key_Escape, {}}, onClose)
                           .accessibilityLabel(QStringLiteral("Close"));
    const View header = ZStack(Alignment::bottomLeading(),
                               {
                                   tealGradient(),
                                   VStack(HAlign::Leading, 3,
                                          {
                                              Text(QStringLiteral("Your talker profile"))
                                                  .font(Fonts::calmCaptionBold())
                                                  .foregroundStyle(Theme::tealLabel()),
                                              Text(ProfileKinds::talkerName(kind)).font(Fonts::whyTalker()).tracking(-1.3),
                                              Text(ProfileKinds::meaning(kind)).font(Fonts::calmLabel()).opacity(0.92),
                                          })
                                       .foregroundStyle(InsightsLook::onTeal())
                                       .padding(22),
                               })
                            .overlay(close.padding(14), Alignment::topTrailing())
                            .frame(std::nullopt, 140);
    std::vector<View> left{
        label(QStringLiteral("What it means")),
        Text(WhyReasons::description(kind)).font(Fonts::whyDescription()).lineSpacing(3).fixedSize(false, true),
        label(QStringLiteral("Why you")).padding(Edge::Top, 6),
    };
    for (const auto& [title, body] : WhyReasons::reasons(snapshot, profile))
        left.push_back(reason(title, body));
    const View right = VStack(HAlign::Leading, 14,
                              {
                                  label(QStringLiteral("Where you sit")),
                                  // The column's whole width goes to the map: its end labels sit
                                  // in the map's own margins, so the quadrant names keep room.
                                  ProfileMap(profile, true, false).frame(318, 230).padding(Edge::Vertical, 18),
                                  Text(QStringLiteral("Your dot moves as you dictate. Tovik checks again every week."))
                                      .font(Fonts::calmHint())
                                      .foregroundStyle(Theme::muted())
                                      .fixedSize(false, true)
                                      .frame(318, std::nullopt),
                              });
    std::vector<View> tiles;
    for (const InsightsProfile::Kind each : ProfileKinds::allCases()) {
        const bool mine = each == kind;
        tiles.push_back(VStack(HAlign::Leading, 2,
                               {
                                   Text(ProfileKinds::plainName(each) + (mine ? QStringLiteral(" · you") : QString()))
                                       .font(Fonts::calmFootnoteSemibold()),
                                   Text(WhyReasons::caption(each)).font(Fonts::calmCaption()).foregroundStyle(Theme::muted()),
                               })
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .padding(10)
                            .overlay(Shape::roundedRect(10).strokeBorder(mine ? Theme::signalLine() : Theme::hair2(), 1))
                            .accessibilityElement(AccessibilityChildren::Combine));
    }
    return VStack(HAlign::Leading, 0,
                  {
                      header,
                      HStack(VAlign::Top, 28,
                             {VStack(HAlign::Leading, 14, std::move(left)).frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}),
                              right})
                          .padding(24),
                      HStack(VAlign::Center, 10, std::move(tiles)).padding(Edge::Horizontal, 24).padding(Edge::Bottom, 22),
                  })
        .foregroundStyle(Theme::ink())
        .frame(820, std::nullopt)
        .background(ColorView(Theme::main()));
}

} // namespace tovik
