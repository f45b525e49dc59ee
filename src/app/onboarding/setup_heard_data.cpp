#include "app/onboarding/onboarding_kit.h"
#include "app/design/type_scale.h"
#include "app/onboarding/screen_palette.h"
#include "app/onboarding/onboarding_layouts.h"
#include "app/onboarding/onboarding_model.h"
#include "app/onboarding/onboarding_screens.h"
#include "app/product_data/product_data_hooks.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/time/animation.h"
#include "ui/view/lazy.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::onboarding;

namespace onboarding {

const QList<QStringList>& heardSources()
{
    static const QList<QStringList> rows{
        {QStringLiteral("TikTok"), QStringLiteral("Podcast"), QStringLiteral("YouTube")},
        {QStringLiteral("X"), QStringLiteral("Instagram"), QStringLiteral("LinkedIn")},
        {QStringLiteral("AI chat"), QStringLiteral("A friend"), QStringLiteral("Search")},
        {QStringLiteral("Newsletter"), QStringLiteral("Other")},
    };
    return rows;
}

const QList<QStringList>& heardChats()
{
    static const QList<QStringList> rows{
        {QStringLiteral("ChatGPT"), QStringLiteral("Claude"), QStringLiteral("Gemini")},
        {QStringLiteral("Perplexity"), QStringLiteral("Other")},
    };
    return rows;
}

void applyDataChoices(OnboardingModel& model, bool keepHistory, ProductDataMode share)
{
    if (keepHistory) {
        if (TovikSettings::historyDays() < 0)
            TovikSettings::historyDays.write(0);
    } else {
        TovikSettings::historyDays.write(-1);
    }
    // The choice is made here: from now on product data may follow the mode chosen.
    ProductDataHooks::setMode(share);
    // An absent mode reads as sharing nothing: the choice is stored all the same, so that the
    // screen shows it chosen when it comes again.
    if (!TovikSettings::defaults().contains(QStringLiteral("productDataMode")))
        TovikSettings::setProductDataMode(share);
    model.dataChosen();
    model.reportChoice(QStringLiteral("share:") + ProductDataModes::rawValue(share) + QStringLiteral(" history:") +
                       (keepHistory ? QStringLiteral("true") : QStringLiteral("false")));
    model.next();
}

} // namespace onboarding

namespace {

View chips(const QList<QStringList>& rows, const std::optional<QString>& chosen, std::function<void(const QString&)> pick)
{
    std::vector<View> lines;
    for (const QStringList& row : rows) {
        std::vector<View> line;
        for (const QString& label : row)
            line.push_back(OBChip({.title = label, .chosen = chosen && *chosen == label, .action = [pick, label] { pick(label); }}).id(label));
        lines.push_back(HStack(VAlign::Center, 10, std::move(line)));
    }
    // One choice of many: a single Tab stop, the arrows move between the chips.
    return VStack(HAlign::Leading, 10, std::move(lines)).focusGroup(FocusGroupKind::Horizontal);
}

} // namespace

View HeardScreen(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    const std::optional<QString> name = model.firstName();
    const bool aiChat = model.heardFrom && *model.heardFrom == QStringLiteral("AI chat");
    View left = VStack(HAlign::Leading, 0,
                       {
                           PaneTitle(name ? QStringLiteral("Welcome, ") + *name + u'!' : QStringLiteral("Welcome!")),
                           Text(QStringLiteral("How did you hear about Tovik?"))
                               .font(design::Fonts::calmSubheadline())
                               .foregroundStyle(OB::text2())
                               .padding(Edge::Top, 12),
                           chips(heardSources(), model.heardFrom, [m](const QString& s) { m->setHeardFrom(s); }).padding(Edge::Top, 28),
                           aiChat ? Text(QStringLiteral("Which one?"))
                                        .font(design::Fonts::calmLabelMedium())
                                        .foregroundStyle(OB::text3())
                                        .padding(Edge::Top, 32)
                                        .transition(Transition::opacity())
                                  : View(),
                           aiChat ? chips(heardChats(), model.heardWhich, [m](const QString& s) { m->setHeardWhich(s); })
                                        .padding(Edge::Top, 14)
                                        .transition(Transition::opacity().combined(Transition::offset(0, 6)))
                                  : View(),
                       })
                    .animation(Animation::spring(0.35, 0.85), model.heardFrom.value_or(QString()));
    return SplitScreen(model, false, left, PaintingPane(model.scenario().renderTime),
                       PaneButton(QStringLiteral("Continue"), model.heardFrom.has_value(), [m] {
                           m->saveChoices();
                           m->next();
                       }));
}

namespace {

View choiceCard(const QString& title, const std::optional<QString>& badge, const QString& detail, bool on, std::function<void()> action)
{
    std::vector<View> head{Text(title).font(design::Fonts::calmSubheadlineBold()).foregroundStyle(OB::text1())};
    if (badge)
        head.push_back(Text(*badge).font(design::Fonts::calmCaptionBold()).foregroundStyle(OB::text3()));
    View label = VStack(HAlign::Leading, 6,
                        {
                            HStack(VAlign::Center, 8, std::move(head)),
                            Text(detail).font(design::Fonts::calmLabel()).foregroundStyle(OB::text3()).lineSpacing(3).fixedSize(false, true),
                        })
                     .padding(EdgeInsets{14, 20, 14, 20})
                     .frame({.minWidth = 380, .maxWidth = 380, .alignment = Alignment::leading()})
                     .background(Shape::roundedRect(12).fill(on ? OB::mint().opacity(0.06) : Color::clear()))
                     .overlay(Shape::roundedRect(12).strokeBorder(on ? OB::mint() : OB::hairline(), 1))
                     .contentShape(Shape::roundedRect(12))
                     .animation(Animation::spring(0.3, 0.85), on);
    View button = Button(std::move(action), label).accessibilityLabel(title);
    return button.accessibilityAddTraits(on ? Trait::Selected : Trait::None);
}

View group(const QString& text)
{
    return Text(text).font(design::Fonts::calmFootnoteBold()).foregroundStyle(OB::text2());
}

// Asked before an existing history goes: "Don't keep history" deletes it soon after.
View confirmCard(std::function<void()> confirm, std::function<void()> cancel)
{
    return VStack(HAlign::Leading, 12,
                  {
                      Text(QStringLiteral("Delete your history?")).font(design::Fonts::setupDialogTitle()).foregroundStyle(OB::text1()),
                      Text(LinuxReading::of(QStringLiteral("Your history on this Mac is deleted, except the last two minutes, and new dictations are not kept.")))
                          .font(design::Fonts::calmLabel())
                          .foregroundStyle(OB::text3())
                          .fixedSize(false, true),
                      HStack(VAlign::Center, 10,
                             {
                                 Spacer(),
                                 OBButton({.title = QStringLiteral("Keep history"), .style = OBButtonStyle::secondary, .action = std::move(cancel)}),
                                 OBButton({.title = QStringLiteral("Delete history"), .action = std::move(confirm)}),
                             }),
                  })
        .padding(22)
        .frame({.minWidth = 420, .maxWidth = 420})
        .background(Shape::roundedRect(16).fill(OB::card()))
        .overlay(Shape::roundedRect(16).strokeBorder(OB::edge(), 1))
        .shadow(ScreenShade::sheetShadow(), 40, 0, 30)
        .accessibilityElement(AccessibilityChildren::Contain)
        .accessibilityLabel(QStringLiteral("Delete your history?")) // the dialog is read by its title
        .accessibilityAddTraits(Trait::Modal);
}

bool hasHistory(const OnboardingModel& model)
{
    if (!model.controller || !model.controller->recent)
        return false;
    try {
        return !model.controller->recent(1).isEmpty();
    } catch (...) {
        return true; // unknown: ask rather than delete unasked
    }
}

} // namespace

View DataScreen(OnboardingModel& model)
{
    OnboardingModel* m = &model;
    // What a person says is never shared by default: a first run shows no sharing card
    // chosen and Continue waits for one; a mode chosen before shows as chosen.
    const std::optional<ProductDataMode> stored = TovikSettings::defaults().contains(QStringLiteral("productDataMode"))
                                                      ? std::optional<ProductDataMode>(TovikSettings::productDataMode())
                                                      : std::nullopt;
    struct State {
        std::optional<ProductDataMode> share;
        bool confirming = false;
    };
    return WithState<State>(State{stored}, [m](Binding<State> state) {
        const State s = state.get();
        const auto pickShare = [state](ProductDataMode mode) {
            return [state, mode] {
                State next = state.get();
                next.share = mode;
                state.set(next);
            };
        };
        View left = VStack(HAlign::Leading, 10,
                           {
                               PaneTitle(QStringLiteral("You control your data")).padding(Edge::Bottom, 4),
                               group(LinuxReading::of(QStringLiteral("On this Mac"))),
                               // Each choice one Tab stop, its cards moved between with the arrows.
                               VStack(HAlign::Leading, 10,
                                      {choiceCard(LinuxReading::of(QStringLiteral("Keep my history on this Mac")), QStringLiteral("Recommended"),
                                                  LinuxReading::of(QStringLiteral("Find, copy or replay anything you said, right here on this Mac.")),
                                                  m->keepHistory, [m] { m->setKeepHistory(true); }),
                                       choiceCard(QStringLiteral("Don\u2019t keep history"), std::nullopt,
                                                  QStringLiteral("Tovik forgets each dictation once your words land."), !m->keepHistory,
                                                  [m] { m->setKeepHistory(false); })})
                                   .focusGroup(FocusGroupKind::Vertical),
                               group(QStringLiteral("To make Tovik better")).padding(Edge::Top, 10),
                               VStack(HAlign::Leading, 10,
                                      {choiceCard(QStringLiteral("Help make Tovik better"), std::nullopt,
                                                  QStringLiteral("Samples of what you say and what Tovik writes help it get your words right."),
                                                  s.share == ProductDataMode::full, pickShare(ProductDataMode::full)),
                                       choiceCard(QStringLiteral("Anonymized"), std::nullopt,
                                                  LinuxReading::of(QStringLiteral("The same, with names, emails, numbers and addresses swapped out on this Mac first.")),
                                                  s.share == ProductDataMode::anonymized, pickShare(ProductDataMode::anonymized)),
                                       choiceCard(QStringLiteral("Share nothing"), std::nullopt,
                                                  QStringLiteral("No samples and no usage: nothing is sent."),
                                                  s.share == ProductDataMode::off, pickShare(ProductDataMode::off))})
                                   .focusGroup(FocusGroupKind::Vertical),
                               Text(QStringLiteral("What Command Mode reads on screen goes with personal details replaced. Never passwords."))
                                   .font(design::Fonts::calmFootnote())
                                   .foregroundStyle(OB::text3())
                                   .lineSpacing(3)
                                   .fixedSize(false, true)
                                   .frame({.minWidth = 380, .maxWidth = 380, .alignment = Alignment::leading()})
                                   .padding(Edge::Top, 6),
                           });
        const auto apply = [m, state] {
            State now = state.get();
            now.confirming = false;
            state.set(now);
            if (now.share)
                applyDataChoices(*m, m->keepHistory, *now.share);
        };
        std::vector<View> layers{
            SplitScreen(*m, true, left, VaultPane(false, m->scenario().renderTime),
                        PaneButton(QStringLiteral("Continue"), s.share.has_value(),
                                   [m, state, apply] {
                                       if (!state.get().share)
                                           return;
                                       // Stopping an existing history deletes it: ask first.
                                       if (!m->keepHistory && TovikSettings::historyDays() >= 0 && hasHistory(*m)) {
                                           State now = state.get();
                                           now.confirming = true;
                                           state.set(now);
                                           return;
                                       }
                                       apply();
                                   })),
        };
        if (s.confirming) {
            const auto cancel = [state] {
                State now = state.get();
                now.confirming = false;
                state.set(now);
            };
            layers.push_back(ColorView(ScreenShade::scrim()).onTapGesture(cancel));
            layers.push_back(confirmCard(apply, cancel).onExitCommand(cancel));
        }
        return ZStack(std::move(layers));
    });
}

} // namespace tovik
