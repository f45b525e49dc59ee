#include "app/components/modal_card.h"

#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/baked_shadow.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View button(const ModalAction& a, bool primarySlot, const DismissModalAction& dismiss)
{
    const CalmButtonStyle style = a.style.value_or(primarySlot ? CalmButtonStyle::Primary : CalmButtonStyle::Secondary);
    return CalmButton({.title = a.title, .style = style, .enabled = a.enabled, .action = [a, dismiss] {
        if (a.action)
            a.action();
        if (a.closes)
            dismiss();
    }});
}

View message(const std::optional<QString>& text)
{
    if (!text)
        return EmptyView();
    return Text(*text).modifier(CalmBodyText{Calm::text2()}).fixedSize(false, true);
}

View plainLayout(const PremiumModal& card, const DismissModalAction& dismiss)
{
    const View titleRow = HStack(VAlign::Center, 16,
                                 {
                                     Text(card.title)
                                         .font(Fonts::calmTitle())
                                         .tracking(-0.56)
                                         .foregroundStyle(Calm::text1())
                                         .fixedSize(false, true),
                                     Spacer(0),
                                     card.showsClose ? CalmCloseButton(QStringLiteral("Close"), false, 32, [dismiss] { dismiss(); }) : EmptyView(),
                                 });
    const View buttons = card.primary || card.secondary
                             ? HStack(VAlign::Center, 12,
                                      {
                                          Spacer(0),
                                          card.secondary ? button(*card.secondary, false, dismiss) : EmptyView(),
                                          card.primary ? button(*card.primary, true, dismiss) : EmptyView(),
                                      })
                             : EmptyView();
    return VStack(HAlign::Leading, 24, {VStack(HAlign::Leading, 8, {titleRow, message(card.message)}), card.content, buttons}).padding(32);
}

View heroLayout(const PremiumModal& card, const DismissModalAction& dismiss)
{
    const View band = ZStack(Alignment::center(),
                             {
                                 ColorView(Calm::teal()),
                                 ColorView(RadialGradient{{{Calm::tealGlow(), 0}, {Calm::tealGlow().opacity(0), 1}},
                                                          UnitPoint{0.5, 0.6}, 0, 0.55 * 0.55 * card.width}),
                                 *card.hero,
                             })
                          .frame(card.width, PremiumModal::heroHeight)
                          .overlay(card.showsClose ? CalmCloseButton(QStringLiteral("Close"), true, 32, [dismiss] { dismiss(); }).padding(16)
                                                   : EmptyView(),
                                   Alignment::topTrailing());
    const View buttons = card.primary || card.secondary
                             ? HStack(VAlign::Center, 12,
                                      {
                                          card.primary ? button(*card.primary, true, dismiss) : EmptyView(),
                                          card.secondary ? button(*card.secondary, false, dismiss) : EmptyView(),
                                      })
                                   .padding(Edge::Top, 24)
                             : EmptyView();
    const View text = VStack(HAlign::Leading, 8,
                             {
                                 Text(card.title)
                                     .font(Fonts::calmHeading())
                                     .tracking(-0.84)
                                     .foregroundStyle(Calm::text1())
                                     .fixedSize(false, true),
                                 message(card.message),
                                 card.content,
                                 buttons,
                             })
                          .padding(32);
    return VStack(HAlign::Leading, 0, {band, text});
}

} // namespace

View PremiumModal::body() const
{
    const PremiumModal card = *this;
    return EnvironmentReader([card](const Environment& env) {
        const DismissModalAction dismiss = env.get(dismissModalKey());
        const Shape shape = Shape::roundedRect(card.cornerRadius());
        return VStack(HAlign::Leading, 0, {card.hero ? heroLayout(card, dismiss) : plainLayout(card, dismiss)})
            .frame(card.width, std::nullopt, Alignment::leading())
            .background(shape.fill(Calm::raised()))
            .clipShape(shape)
            .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
            // Baked: with the kit's shadow a modal's entrance costs about twice the process CPU
            // per frame (10.1-10.5 against 5.3-5.8 ms at 2x) and its first frame 13-15 against 6-8.
            .background(BakedShadow(card.cornerRadius(), 40, Color::black(0.5), 0, 30, true))
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(card.title)
            .accessibilityAddTraits(Trait::Modal);
    });
}

} // namespace tovik::components
