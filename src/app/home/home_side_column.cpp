#include "app/home/home_side_column.h"

#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/hover_face.h"
#include "app/design/typography.h"
#include "app/home/home_numbers.h"
#include "app/home/home_scenario.h"
#include "app/main_window/main_model.h"
#include "core/concurrency/clock.h"
#include "core/insights/talker_profile.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/interact/shown_state.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View numbersCard(const HomeFacts& facts)
{
    std::vector<View> rows;
    for (const HomeNumbers::Row& row : HomeNumbers::stats(facts))
        rows.push_back(HStack(VAlign::FirstTextBaseline, 8,
                              {Text(row.value)
                                   .modifier(StatStyle{.size = TypeScale::homeStat, .big = FontWeight::Bold, .tracking = -0.56})
                                   .foregroundStyle(Calm::text1())
                                   .lineLimit(1),
                               Text(row.label).font(Fonts::calmBody()).foregroundStyle(Calm::text2()).lineLimit(1)})
                           .id(row.label));
    return VStack(HAlign::Leading, 16, std::move(rows));
}

View progressBar(double progress)
{
    return GeometryReader([progress](const GeometryProxy& proxy) {
               const double width = std::max(6.0, proxy.size.width() * std::clamp(progress, 0.0, 1.0));
               return ZStack(Alignment::leading(),
                             {Shape::capsule().fill(Calm::track()), Shape::capsule().fill(Calm::mint()).frame(width, 6)});
           })
        .frame(std::nullopt, 6);
}

View profileCard(const MainModel& model, bool pinnedRevealed)
{
    const ProfileCardState state =
        profileCardState(model.home(), model.snapshot(), profileWasRevealed() || pinnedRevealed, Clock::current().now());
    return VStack(HAlign::Leading, 12,
                  {HStack(VAlign::Center, 0,
                          {Text(QStringLiteral("Your talker profile")).font(Fonts::calmBodyBold()).foregroundStyle(Calm::text1()),
                           Spacer(8), ProfileGlyph().frame(36, 36)}),
                   Text(state.line)
                       .modifier(CalmBodyText{Calm::text2()})
                       .fixedSize(false, true),
                   VStack(HAlign::Leading, 8,
                          {progressBar(state.progress),
                           Text(state.next).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()).fixedSize(false, true)})
                       .padding(Edge::Top, 4)});
}

} // namespace

bool profileWasRevealed()
{
    const std::optional<QString> stored = TovikSettings::defaults().string(SettingKeys::revealedProfile);
    return stored && ProfileKinds::fromRawValue(*stored).has_value();
}

View ProfileGlyph()
{
    const QRectF box(0, 0, 40, 40);
    StrokeStyle style;
    style.lineWidth = 2 * 36.0 / 40.0;
    style.cap = Qt::RoundCap;
    // Three mints, brighter toward the centre.
    static constexpr design::Tone outer{0x22C99A}, middle{0x2EE0A8}, inner{0x45F0BC};
    const auto arc = [&](const char* d, design::Tone tone) {
        return Shape::svg(QString::fromLatin1(d), box).stroke(tone, style);
    };
    return ZStack(Alignment::center(),
                  {arc("M6 28 A14 14 0 0 1 34 28", outer), arc("M11 28 A9 9 0 0 1 29 28", middle),
                   arc("M16 28 A4 4 0 0 1 24 28", inner),
                   Shape::svg(QStringLiteral("M17.8 31 A2.2 2.2 0 1 0 22.2 31 A2.2 2.2 0 1 0 17.8 31 Z"), box)
                       .fill(inner)})
        .accessibilityHidden();
}

View SideCard(const QString& label, bool fillsHeight, std::function<void()> action, View content)
{
    return EnvironmentReader([=](const Environment& env) {
        const bool forced = shownHovered(env, label);
        auto face = [content, fillsHeight, forced](bool hover) {
            const Shape shape = Shape::roundedRect(16);
            return content.padding(24)
                .frame({.maxWidth = kInfinity,
                        .maxHeight = fillsHeight ? std::optional<double>(kInfinity) : std::nullopt,
                        .alignment = Alignment::topLeading()})
                .background(shape.fill(hover || forced ? Calm::raisedHover() : Calm::raised()))
                .overlay(shape.strokeBorder(Calm::cardEdge(), 1))
                .contentShape(shape);
        };
        return Button(action, EmptyView())
            .buttonStyle(HoverFace{.face = face})
            .accessibilityElement(AccessibilityChildren::Combine)
            .accessibilityLabel(label)
            .accessibilityAddTraits(Trait::Button);
    });
}

View HomeSideColumn(MainModel& model, bool inlined)
{
    return EnvironmentReader([&model, inlined](const Environment& env) {
        std::vector<View> cards;
        if (!HomeNumbers::stats(model.home()).isEmpty())
            cards.push_back(SideCard(QStringLiteral("Your numbers"), inlined,
                                     [&model] { model.setSection(MainSection::insights); }, numbersCard(model.home()))
                                .id(QStringLiteral("numbers")));
        cards.push_back(SideCard(QStringLiteral("Your talker profile"), inlined,
                                 [&model] { model.go({MainSection::insights, PageTab{QStringLiteral("Style")}}); },
                                 profileCard(model, homeScenario(env).profileRevealed))
                            .id(QStringLiteral("profile")));
        if (inlined)
            return HStack(VAlign::Top, 16, std::move(cards)).fixedSize(false, true);
        return VStack(HAlign::Leading, 16, std::move(cards)).padding(Edge::Top, 28);
    });
}

} // namespace tovik
