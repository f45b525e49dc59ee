#include "app/home/command_mode_modal.h"

#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/text_marks.h"
#include "app/design/typography.h"
#include "app/home/home_scenario.h"
#include "app/home/stage_texts.h"
#include "core/text/reference_date.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"

#include <QDateTime>
#include <QVariant>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

constexpr double kTick = 1.7;

View messageCard(const CommandDemoStep& step)
{
    View text = Text(step.text).font(Fonts::calmBody()).foregroundStyle(step.secondary ? Calm::text2() : Calm::text1());
    if (step.selected)
        text = text.background(Shape::roundedRect(4).fill(design::TextMarks::selection));
    const View inner = VStack(HAlign::Leading, 6,
                              {Text(QStringLiteral("Slack · #launch")).font(Fonts::calmCaption()).foregroundStyle(Calm::text3()),
                               text.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})});
    const Shape card = Shape::roundedRect(12);
    return inner.padding(EdgeInsets{14, 16, 14, 16})
        .frame(400, std::nullopt)
        .background(card.fill(Calm::raised()))
        .overlay(card.strokeBorder(Calm::line(), 1));
}

View capsule(const CommandDemoStep& step)
{
    std::vector<View> bars;
    for (const double h : {step.bars[0], step.bars[1], step.bars[2], step.bars[1], step.bars[0]})
        bars.push_back(Shape::roundedRect(2).fill(Calm::mintBright()).frame(3, h));
    const View row = HStack(VAlign::Center, 8,
                            {HStack(VAlign::Center, 3, std::move(bars)),
                             Text(step.said).font(Fonts::calmCaption()).foregroundStyle(Calm::text2()).lineLimit(1)});
    return row.padding(Edge::Horizontal, 14)
        .frame(std::nullopt, 36)
        .background(Shape::capsule().fill(Calm::ink()))
        .overlay(Shape::capsule().strokeBorder(Calm::modalEdge(), 1))
        .animation(Animation::easeOut(0.3), QVariant(step.said));
}

View frame(const CommandDemoStep& step, int index)
{
    const Shape box = Shape::roundedRect(16);
    return VStack(HAlign::Center, 16, {messageCard(step), capsule(step)})
        .animation(Animation::easeInOut(0.35), QVariant(index))
        .frame({.maxWidth = kInfinity, .minHeight = 200, .maxHeight = 200})
        .background(box.fill(Calm::well()))
        .overlay(box.strokeBorder(Calm::hairline(), 1))
        .accessibilityHidden();
}

View stepColumn(const QString& number, const QString& text)
{
    return VStack(HAlign::Leading, 8,
                  {Text(number).font(Fonts::calmCaptionMedium()).foregroundStyle(Calm::mintText()),
                   Text(text).modifier(CalmBodyText{Calm::text1()}).fixedSize(false, true)})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()});
}

} // namespace

QList<CommandDemoStep> commandDemoSteps(const QString& keyLabel)
{
    const QString message = QStringLiteral("Send me the deck by Friday.");
    return {
        {message, false, true, QStringLiteral("Select, hold ") + keyLabel, {4, 4, 4}},
        {message, true, true, QStringLiteral("\u201Cmake it warmer\u201D"), {8, 14, 18}},
        {QStringLiteral("Could you send me the deck by Friday? Thanks so much."), false, false, QStringLiteral("Done"), {4, 4, 4}},
    };
}

int commandDemoIndex(double seconds)
{
    const auto n = qint64(std::floor(seconds / kTick));
    return int(((n % 3) + 3) % 3);
}

View CommandModeDemo(std::optional<int> pinnedStep)
{
    return EnvironmentReader([pinnedStep](const Environment& env) {
        const std::optional<int> pinned = pinnedStep ? pinnedStep : homeScenario(env).demoStep;
        const bool still = pinned || env.reduceMotion || env.isSnapshot;
        return TimelineView(kTick, still, [pinned, still](double) {
            // The key's label is read at every frame: a changed trigger shows at once.
            const QList<CommandDemoStep> steps = commandDemoSteps(triggerLabel());
            const int index = pinned ? std::clamp(*pinned, 0, 2) : still ? 1 : commandDemoIndex(secondsSinceReferenceDate(QDateTime::currentDateTimeUtc()));
            return frame(steps[index], index);
        });
    });
}

View CommandModeModal(std::function<void()> onTry)
{
    components::PremiumModal modal;
    modal.title = QStringLiteral("How Command Mode works");
    modal.width = 640;
    modal.primary = ModalAction{QStringLiteral("Try it"), std::nullopt, true, true, std::move(onTry)};
    modal.secondary = ModalAction{QStringLiteral("Close"), std::nullopt, true, true, {}};
    modal.showsClose = true;
    modal.content = VStack(HAlign::Leading, 24,
                           {CommandModeDemo(std::nullopt),
                            HStack(VAlign::Top, 16,
                                   {stepColumn(QStringLiteral("1"), QStringLiteral("Select any text, in any app.")),
                                    stepColumn(QStringLiteral("2"), QStringLiteral("Hold ") + triggerLabel() +
                                                                        QStringLiteral(" and say what to change.")),
                                    stepColumn(QStringLiteral("3"), QStringLiteral("Let go. Tovik rewrites it in place."))})});
    return modal.body();
}

} // namespace tovik
