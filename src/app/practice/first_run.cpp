#include "app/practice/first_run.h"

#include "app/practice/lesson_palette.h"
#include "app/components/modal_presentation.h"
#include "app/design/calm.h"
#include "app/design/buttons.h"
#include "app/design/calm_controls.h"
#include "app/design/svg_icon.h"
#include "app/onboarding/onboarding_kit.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {
const QString kPendingKey = QStringLiteral("firstRunModalPending");

const Color& card()
{
    static const Color c = onboarding::OB::card();
    return c;
}

const design::SVGIcon& useIcon(FirstRunUse use)
{
    switch (use) {
    case FirstRunUse::message:
        return onboarding::OBIcons::message();
    case FirstRunUse::email:
        return onboarding::OBIcons::mail();
    case FirstRunUse::ai:
        return onboarding::OBIcons::sparkle();
    case FirstRunUse::note:
        return onboarding::OBIcons::note();
    case FirstRunUse::command:
        return onboarding::OBIcons::wand();
    }
    return onboarding::OBIcons::message();
}

View chip(FirstRunUse use, bool chosen, Binding<FirstRunUse> choose)
{
    return onboarding::OBChip({.title = FirstRunUses::rawValue(use),
                               .icon = useIcon(use),
                               .chosen = chosen,
                               .height = 40,
                               .fontSize = 15,
                               .action = [choose, use] { choose.set(use); }});
}

} // namespace

void FirstRun::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT changed();
}

void FirstRun::close()
{
    TovikSettings::defaults().setBool(kPendingKey, false);
    setOpen(false);
}

void FirstRun::tryIt(FirstRunUse use)
{
    close();
    if (FirstRunUses::tryUse(use, desktop))
        return;
    Log::info(QStringLiteral("First run: nothing opened for \"") + FirstRunUses::rawValue(use) + u'"');
    if (onNothingOpened)
        onNothingOpened(FirstRunUses::nothingOpened(use));
}

View FirstRunModifier(View content, FirstRun& first)
{
    const QPointer<FirstRun> weak(&first);
    const Binding<bool> shown{[weak] { return weak && weak->open(); },
                              [weak](const bool& open) {
                                  if (!weak)
                                      return;
                                  if (open)
                                      weak->setOpen(true);
                                  else
                                      weak->close();
                              }};
    return components::premiumModal(std::move(content), shown, false, [weak] { return weak ? FirstRunModal(*weak) : View(); })
        .onAppear([weak] {
            if (weak && TovikSettings::defaults().boolean(kPendingKey))
                weak->setOpen(true);
        });
}

View FirstRunModal(FirstRun& first, std::optional<double> fixedTime)
{
    const QPointer<FirstRun> weak(&first);
    return WithState<FirstRunUse>(FirstRunUse::message, [weak, fixedTime](Binding<FirstRunUse> use) {
        std::vector<View> chips;
        for (FirstRunUse each : FirstRunUses::allCases())
            chips.push_back(chip(each, each == use(), use));
        const View column = VStack(HAlign::Center, 0, {
                                Text(QStringLiteral("How would you like\nto use Tovik first?"))
                                    .font(Fonts::practiceTitle())
                                    .tracking(-0.6)
                                    .lineSpacing(2)
                                    .multilineTextAlignment(HAlign::Center)
                                    .foregroundStyle(Calm::text1())
                                    .fixedSize(false, true)
                                    .padding(Edge::Top, 56),
                                VStack(HAlign::Center, 12, std::move(chips)).padding(Edge::Top, 58),
                                Spacer(),
                                CalmButton({.title = QStringLiteral("Try it now"),
                                            .action =
                                                [weak, use] {
                                                    if (weak)
                                                        weak->tryIt(use());
                                                }})
                                    .frame(140, 44)
                                    .padding(Edge::Bottom, 44),
                            })
                                .frame(400, std::nullopt);
        const View pane = ZStack(Alignment::center(), {
                                                          ColorView(onboarding::OB::warm()),
                                                          FirstRunPreview(use(), fixedTime),
                                                      })
                              .frame(584, 608)
                              .clipShape(Shape::roundedRect(12))
                              .padding(Edge::Trailing, 16);
        const Shape shape = Shape::roundedRect(16);
        return HStack(VAlign::Center, 0, {column, pane})
            .frame(1000, 640)
            .background(shape.fill(card()))
            .overlay(shape.strokeBorder(onboarding::OB::edge(), 1))
            .compositingGroup()
            .shadow(LessonPalette::modalShadow(), 60, 0, 50)
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(QStringLiteral("How would you like\nto use Tovik first?"))
            .accessibilityAddTraits(Trait::Modal);
    });
}

} // namespace tovik
