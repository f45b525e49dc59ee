#include "app/insights_page/insights_toolbar.h"

#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/insights_page/card_kit.h"
#include "app/main_window/main_model.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The label's fill follows the pointer, as long as the button may be used.
struct TopBarLook {
    View body(const ButtonConfiguration& button) const
    {
        const bool lit = button.isHovered && button.isEnabled;
        ButtonConfiguration looked = button;
        looked.label = button.label
                           .background(Shape::roundedRect(9).fill(lit ? InsightsLook::segmentHover() : InsightsLook::segmentTrack()))
                           .animation(Calm::quick(), lit)
                           .opacity(button.isEnabled ? 1 : 0.4);
        return PressStyle{}.body(looked);
    }
};

struct DepthLook {
    bool on = false;
    View body(const ButtonConfiguration& button) const
    {
        const Color fill = on ? InsightsLook::depthOnFill() : button.isHovered ? InsightsLook::segmentHover() : InsightsLook::segmentTrack();
        return button.label.background(Shape::roundedRect(9).fill(fill)).animation(Calm::quick(), button.isHovered);
    }
};

} // namespace

View RangeSwitch(Binding<InsightsRange> selection)
{
    std::vector<View> segments;
    const InsightsRange chosen = selection();
    for (const InsightsRange range : InsightsUI::ranges()) {
        const bool on = range == chosen;
        const QString name = InsightsRanges::rawValue(range);
        segments.push_back(Button([selection, range] { selection.set(range); },
                                  Text(name)
                                      .font(Fonts::calmCaptionMedium())
                                      .foregroundStyle(on ? Calm::text1() : Calm::text3())
                                      .padding(Edge::Horizontal, 12)
                                      .padding(Edge::Vertical, 5)
                                      .background(Shape::roundedRect(7).fill(on ? InsightsLook::segmentOn() : Color::clear()))
                                      .contentShape(Shape::rect()))
                               .accessibilityLabel(name)
                               .accessibilityRole(AccessibilityRole::Radio)
                               .accessibilityAddTraits(on ? Trait::Selected : Trait::None));
    }
    return HStack(VAlign::Center, 2, std::move(segments))
        .focusGroup(FocusGroupKind::Horizontal)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityRole(AccessibilityRole::RadioGroup)
        .padding(3)
        .background(Shape::roundedRect(9).fill(InsightsLook::segmentTrack()));
}

View DepthButton(Binding<bool> on)
{
    const bool isOn = on();
    const View knob = Shape::circle().fill(InsightsLook::onTeal()).frame(12, 12).padding(2);
    const View track = ZStack(isOn ? Alignment::trailing() : Alignment::leading(),
                              {Shape::capsule().fill(isOn ? Calm::mint() : InsightsLook::depthTrackOff()), knob})
                           .frame(26, 16)
                           .animation(Calm::quick(), isOn);
    const View label = HStack(VAlign::Center, 8,
                              {
                                  Text(QStringLiteral("In depth"))
                                      .font(Fonts::calmCaptionMedium())
                                      .foregroundStyle(isOn ? Calm::mintText() : Calm::text1()),
                                  track,
                              })
                           .padding(Edge::Horizontal, 12)
                           .padding(Edge::Vertical, 6)
                           .contentShape(Shape::rect());
    return Button([on, isOn] { on.set(!isOn); }, label)
        .buttonStyle(DepthLook{isOn})
        .accessibilityLabel(QStringLiteral("In depth"))
        .accessibilityValue(isOn ? QStringLiteral("On") : QStringLiteral("Off"))
        .accessibilityAddTraits(Trait::IsToggle); // read as the switch it is, with its state
}

View TopBarButton(const QString& title, bool enabled, std::function<void()> action)
{
    const View label = Text(title)
                           .font(Fonts::calmCaptionMedium())
                           .foregroundStyle(Calm::text1())
                           .padding(Edge::Horizontal, 12)
                           .padding(Edge::Vertical, 6)
                           .contentShape(Shape::rect());
    return Button(std::move(action), label).buttonStyle(TopBarLook{}).disabled(!enabled).accessibilityLabel(title);
}

View InsightsTabsBar(Binding<InsightsUI::Tab> tab)
{
    std::vector<View> items;
    const InsightsUI::Tab chosen = tab();
    for (const InsightsUI::Tab each : {InsightsUI::Tab::activity, InsightsUI::Tab::style}) {
        const bool on = each == chosen;
        const QString name = InsightsUI::rawValue(each);
        const View label = Text(name)
                               .font(Fonts::calmBodyMedium())
                               .foregroundStyle(on ? Calm::text1() : Calm::text3())
                               .modifier(Css{16, 1.1})
                               .padding(Edge::Bottom, 14)
                               .overlay(Shape::rect().fill(on ? Calm::text1() : Color::clear()).frame(std::nullopt, 2),
                                        Alignment::bottom())
                               .contentShape(Shape::rect());
        items.push_back(Button([tab, each] { tab.set(each); }, label)
                            .accessibilityLabel(name)
                            .accessibilityRole(AccessibilityRole::Tab)
                            .accessibilityAddTraits(on ? Trait::Selected : Trait::None));
    }
    items.push_back(Spacer(0));
    return HStack(VAlign::Bottom, 32, std::move(items))
        .focusGroup(FocusGroupKind::Horizontal)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityRole(AccessibilityRole::TabList)
        .overlay(Shape::rect().fill(Calm::line()).frame(std::nullopt, 1), Alignment::bottom());
}

View GhostButton(const QString& title, std::function<void()> action)
{
    const View label = Text(title)
                           .font(Fonts::calmDetailSemibold())
                           .foregroundStyle(InsightsLook::onTeal())
                           .padding(Edge::Horizontal, 15)
                           .padding(Edge::Vertical, 9)
                           .background(Shape::roundedRect(10).fill(InsightsLook::ghostFill()))
                           .overlay(Shape::roundedRect(10).strokeBorder(InsightsLook::ghostEdge(), 1))
                           .contentShape(Shape::rect());
    return Button(std::move(action), label).buttonStyle(PressStyle{}).accessibilityLabel(title);
}

InsightsShare shareOf(const MainModel& model, InsightsRange range)
{
    const InsightsSnapshot& s = model.snapshot();
    InsightsShare share;
    share.r = insightsRangeStats(s, range);
    share.range = range;
    share.streak = s.streak.current;
    share.name = model.firstName();
    if (insightsProfileRevealed() && s.profile)
        share.talker = s.profile->kind;
    if (s.profile)
        share.spot = QPointF(s.profile->x, s.profile->y);
    share.strokes = model.home().prints.value(range);
    share.allTimeWords = s.allTime.words;
    share.now = insightsNow(s);
    return share;
}

View InsightsToolbar(MainModel& model, InsightsUI& ui)
{
    const InsightsRange range = ui.range();
    const bool hasWords = insightsRangeStats(model.snapshot(), range).period.words > 0;
    const InsightsUI::ShareHandler& share = ui.shareHandler();
    return HStack(VAlign::Center, 12,
                  {
                      RangeSwitch({[&ui] { return ui.range(); }, [&ui](const InsightsRange& r) { ui.setRange(r); }}),
                      DepthButton({[&ui] { return ui.inDepth(); }, [&ui](const bool& on) { ui.setInDepth(on); }}),
                      TopBarButton(QStringLiteral("Share"), hasWords && bool(share),
                                   [&model, &ui] {
                                       if (const InsightsUI::ShareHandler& handler = ui.shareHandler())
                                           handler(shareOf(model, ui.range()));
                                   }),
                  });
}

} // namespace tovik
