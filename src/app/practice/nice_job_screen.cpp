#include "app/design/calm.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/practice/lesson_palette.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/practice/learn_screens.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"

#include <QPointer>
#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

namespace {

constexpr int kTypingSpeed = 52;
constexpr double kLongest = 610;
constexpr double kLeastTyping = 190;

Animation growth(double delay)
{
    return Animation::spring(0.9, 0.9).delay(delay);
}

struct Bar {
    QString label;
    int number = 0;
    double width = 0;
    Color fill;
    Color ink;
    double delay = 0;
    double top = 0;
};

View bar(const Bar& b, bool grown)
{
    const View number = Text(QStringLiteral("%1 words/min").arg(b.number))
                            .font(design::Fonts::calmBodyMedium())
                            .foregroundStyle(b.ink)
                            .lineLimit(1)
                            .fixedSize()
                            .padding(Edge::Leading, 12)
                            .opacity(grown ? 1 : 0)
                            .animation(Animation::easeOut(0.4).delay(b.delay + 0.4), QVariant(grown));
    const View fill = AnimatedValue(grown ? b.width : 0, [fill = b.fill](double width) {
                          return Shape::roundedRect(4).fill(fill).frame(std::max(0.0, width), 40);
                      }).animation(growth(b.delay), QVariant(grown));
    return VStack(HAlign::Leading, 8, {
               Text(b.label).font(design::Fonts::calmFootnoteBold()).tracking(1.04).foregroundStyle(OB::text2()),
               ZStack(Alignment::leading(), {fill, number}),
           })
        .accessibilityElement(AccessibilityChildren::Combine)
        .padding(EdgeInsets{b.top, 120, 0, 0});
}

} // namespace

LearnScreens::SpeedBars LearnScreens::speedBars(std::optional<int> measured)
{
    const int speed = measured.value_or(kTypingSpeed);
    const double scale = kLongest / std::max(speed, kTypingSpeed);
    return {speed, std::max(kTypingSpeed * scale, kLeastTyping), speed * scale};
}

QString LearnScreens::voiceLabel(const std::optional<QString>& firstName)
{
    return (firstName ? *firstName + QStringLiteral("’s voice") : QStringLiteral("Your voice")).toUpper();
}

View NiceJobScreen(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    // A frozen render shows the bars grown; on screen they grow once, as the screen comes.
    return WithState<bool>(model.scenario().renderTime.has_value(), [m](Binding<bool> grown) {
        const QPointer<OnboardingModel> weak(m);
        const LearnScreens::SpeedBars bars = LearnScreens::speedBars(m->measuredSpeed());
        return ZStack(Alignment::topLeading(), {
                   MarkLoops(),
                   OBLink({.title = QStringLiteral("Back"),
                           .icon = OBIcons::backArrow(),
                           .action =
                               [weak] {
                                   if (weak)
                                       weak->back();
                               }})
                       .padding(EdgeInsets{42, 120, 0, 0}),
                   Text(QStringLiteral("Nice job!"))
                       .font(garamond(design::TypeScale::niceJob, false))
                       .tracking(-1.74)
                       .foregroundStyle(OB::text1())
                       .lineLimit(1)
                       .fixedSize()
                       .accessibilityAddTraits(Trait::Header)
                       .accessibilityAnnouncement(QStringLiteral("Nice job!"))
                       .padding(EdgeInsets{112, 116, 0, 0}),
                   Text(QStringLiteral("Speaking can be"))
                       .font(design::Fonts::practiceTitle())
                       .tracking(-0.3)
                       .foregroundStyle(OB::text1())
                       .padding(EdgeInsets{328, 120, 0, 0}),
                   bar({QStringLiteral("AVG TYPING SPEED"), kTypingSpeed, bars.typing, LessonPalette::typingBar(), OB::text1(), 0, 406}, grown()),
                   bar({LearnScreens::voiceLabel(m->firstName()), bars.speed, bars.voice, OB::mint(), OB::onMint(), 0.35, 500},
                       grown()),
                   takesStepFocus(*m, OBButton({.title = QStringLiteral("Continue"),
                                                .height = 44,
                                                .width = 320,
                                                .fontSize = 15,
                                                .action =
                                                    [weak] {
                                                        if (weak)
                                                            weak->next();
                                                    }})
                                          .padding(Edge::Bottom, 42)
                                          .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::bottom()})),
               })
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()})
            .onAppear([grown] { grown.set(true); });
    });
}

} // namespace tovik
