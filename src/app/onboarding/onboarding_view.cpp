#include "app/onboarding/onboarding_view.h"
#include "app/design/type_scale.h"

#include "app/onboarding/screen_palette.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "core/concurrency/clock.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;
using design::CalmIcon;
using design::SVGIcon;

namespace onboarding {

View ToastCard(const OnboardingToast& toast, double shownAt, bool still, std::function<void()> onClose)
{
    View ring = TimelineView(1.0 / 30, still, [shownAt, still](double) {
        const double f = still ? 0 : std::clamp((Clock::current().uptime() - shownAt) / 5.0, 0.0, 1.0);
        return ZStack({
                   Shape::circle().stroke(ScreenShade::spinnerTrack(), 1.5),
                   Shape::circle()
                       .trim(0, 1 - f)
                       .stroke(ScreenShade::spinner(), StrokeStyle{.lineWidth = 1.5, .cap = Qt::RoundCap})
                       .rotationEffect(-M_PI / 2),
                   CalmIcon(SVGIcon::close(), 14, 1.8).foregroundStyle(OB::text2()),
               })
            .frame(30, 30);
    });
    View close = Button(onClose, ring.frame(36, 36).contentShape(Shape::rect())).accessibilityLabel(QStringLiteral("Close"));
    return VStack(HAlign::Leading, 8,
                  {
                      HStack(VAlign::Center, 12,
                             {
                                 CalmIcon(SVGIcon::obWarning(), 22, 1.6).foregroundStyle(OB::amber()),
                                 Text(toast.title).font(design::Fonts::setupDialogTitle()).foregroundStyle(OB::text1()).fixedSize(false, true),
                                 Spacer(),
                                 close,
                             }),
                      Text(toast.detail)
                          .font(design::Fonts::calmSubheadline())
                          .foregroundStyle(OB::text3())
                          .fixedSize(false, true)
                          .padding(Edge::Leading, 34),
                  })
        .padding(EdgeInsets{18, 22, 20, 20})
        .frame({.minWidth = 500, .maxWidth = 500, .alignment = Alignment::leading()})
        .background(Shape::roundedRect(20).fill(ScreenShade::sheet()))
        .overlay(Shape::roundedRect(20).strokeBorder(OB::edge(), 1))
        .shadow(ScreenShade::sheetShadow(), 30, 0, 24)
        .accessibilityElement(AccessibilityChildren::Contain);
}

} // namespace onboarding

View OnboardingView(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    const auto closeSheet = [m] { m->setShortcutSheet(false); };
    const Animation stepChange = model.reduceMotion() ? Animation::easeOut(0.2) : Animation::easeInOut(0.3);
    std::vector<View> layers{
        ColorView(OB::window()),
        OnboardingScreen(model)
            .padding(Edge::Top, 56)
            .id(OnboardingSteps::rawValue(model.step()))
            .transition(Transition::opacity())
            .animation(stepChange, OnboardingSteps::rawValue(model.step())),
        StepBar(model),
    };
    if (model.shortcutSheet) {
        layers.push_back(ColorView(ScreenShade::scrim())
                             .onTapGesture(closeSheet)
                             .accessibilityLabel(QStringLiteral("Close the shortcut sheet"))
                             .transition(Transition::opacity()));
        layers.push_back(ShortcutSheet(model)
                             .padding(Edge::Top, 230)
                             .transition(Transition::opacity().combined(Transition::scale(0.98)))
                             .animation(Animation::spring(0.3, 0.86), true));
    }
    if (model.toast) {
        const bool still = model.scenario().renderTime.has_value();
        layers.push_back(ToastCard(*model.toast, model.toastShownAt, still,
                                   [m] { m->setToast(std::nullopt); })
                             .fixedSize(false, true)
                             .padding(Edge::Bottom, 70)
                             .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottom()})
                             .id(model.toast->id.toString())
                             .transition(Transition::opacity().combined(Transition::offset(0, 14)))
                             .animation(Animation::spring(0.4, 0.85), model.toast->id.toString()));
    }
    return ZStack(Alignment::top(), std::move(layers))
        // No taller than the window may be made (its minimum), so a laptop screen shows it whole.
        .frame({.minWidth = kOnboardingMinWidth, .idealWidth = 1440, .maxWidth = kInfinity, .minHeight = kOnboardingMinHeight, .idealHeight = 900, .maxHeight = kInfinity})
        .foregroundStyle(OB::text1())
        .font(design::Fonts::calmSubheadline())
        .colorScheme(ColorScheme::Dark)
        .onExitCommand([m, closeSheet] {
            if (m->shortcutSheet)
                closeSheet();
        });
}

} // namespace tovik
