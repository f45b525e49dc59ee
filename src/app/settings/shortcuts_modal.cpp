#include "ui/draw/shape.h"
#include "app//components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/tone.h"
#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_values.h"
#include "ui/view/with_setting.h"
#include "core/settings/tovik_settings.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// A key cap's fill.
constexpr design::Tone kKeyCap{0xFFFFFF, 0.06};

struct KeyChoiceSpec {
    QString key;
    QString title;
    QString detail;
    bool chosen = false;
    std::function<void()> action;
};

// The card's fill follows the pointer through the button's configuration.
struct KeyChoiceLook {
    bool chosen = false;
    View body(const ButtonConfiguration& button) const
    {
        const Shape shape = Shape::roundedRect(12);
        const Color fill = chosen ? Calm::selected() : button.isHovered ? Calm::hover() : Calm::tileRest();
        return button.label.background(shape.fill(fill))
            .overlay(chosen ? shape.strokeBorder(Calm::tileChosenEdge(), 1.5) : shape.strokeBorder(Calm::cardEdge(), 1))
            .contentShape(shape)
            .animation(Calm::quick(), button.isHovered);
    }
};

View KeyChoice(const KeyChoiceSpec& spec)
{
    const View cap = Text(spec.key)
                         .font(Fonts::keyChoiceCap())
                         .foregroundStyle(Calm::text1())
                         .frame(64, 40)
                         .background(Shape::roundedRect(8).fill(kKeyCap))
                         .overlay(Shape::roundedRect(8).strokeBorder(Calm::cardEdge(), 1));
    const View label = HStack(VAlign::Center, 12,
                              {cap,
                               VStack(HAlign::Leading, 2,
                                      {Text(spec.title).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                                       Text(spec.detail).font(Fonts::calmLabel()).foregroundStyle(Calm::text3())}),
                               Spacer()})
                           .padding(16)
                           .frame({.maxWidth = kInfinity});
    View button = Button(spec.action, label).buttonStyle(KeyChoiceLook{spec.chosen}).accessibilityLabel(spec.title);
    return button.accessibilityAddTraits(spec.chosen ? Trait::Selected : Trait::None);
}

View words(const QString& text)
{
    return Text(text).font(Fonts::calmLabel()).foregroundStyle(Calm::text3());
}

View ShortcutLine(const QString& title, const QString& detail, bool dimmed, bool last, std::vector<View> keys)
{
    View row = HStack(VAlign::Center, 16,
                      {VStack(HAlign::Leading, 2,
                              {Text(title).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                               Text(detail).font(Fonts::calmLabel()).foregroundStyle(Calm::text3())}),
                       Spacer(), HStack(VAlign::Center, 6, std::move(keys))})
                   .padding(Edge::Vertical, 14)
                   .opacity(dimmed ? 0.45 : 1);
    if (!last)
        row = row.overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::bottom());
    return row.accessibilityElement(AccessibilityChildren::Combine);
}

// The store's one write per choice: whoever watches the key follows it.
View ShortcutsCard(const Binding<TriggerKey>& key, bool command)
{
    const auto choose = [key](TriggerKey choice) { return [key, choice] { key.set(choice); }; };
    const TriggerKey trigger = key();
    const QString cap = SettingsSummary::keyName(trigger);
    components::PremiumModal card;
    card.title = QStringLiteral("Shortcuts");
    card.message = QStringLiteral("Pick your dictation key. Everything else follows it.");
    card.width = 640;
    card.primary = ModalAction{.title = QStringLiteral("Done"), .style = CalmButtonStyle::Primary};
    card.secondary = ModalAction{.title = QStringLiteral("Reset"),
                                 .style = CalmButtonStyle::Secondary,
                                 .enabled = trigger == TriggerKey::rightOption,
                                 .closes = false,
                                 .action = choose(TriggerKey::fn)};
    const View gestures =
        VStack(HAlign::Leading, 0,
               {
                   ShortcutLine(QStringLiteral("Push to talk"), QStringLiteral("Hold to talk, let go to insert."), false, false,
                                {SettingsKey(cap)}),
                   ShortcutLine(QStringLiteral("Hands free"), QStringLiteral("Double tap to start, tap once to stop."), false, false,
                                {words(QStringLiteral("Double tap")), SettingsKey(cap)}),
                   ShortcutLine(QStringLiteral("Command Mode"),
                                command ? QStringLiteral("Rewrites what you select, or writes at your cursor.")
                                        : QStringLiteral("Off. Turn it on in General."),
                                !command, false, {SettingsKey(cap), words(QStringLiteral("+")), SettingsKey(QStringLiteral("control"))}),
                   ShortcutLine(QStringLiteral("Cancel"), QStringLiteral("Changed your mind? Nothing gets typed."), false, false,
                                {SettingsKey(QStringLiteral("esc"))}),
                   ShortcutLine(QStringLiteral("Paste last"), QStringLiteral("Your last dictation, once more."), false, true,
                                {SettingsKey(QStringLiteral("Ctrl")), SettingsKey(QStringLiteral("Super")), SettingsKey(QStringLiteral("V"))}),
               })
            .overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::top());
    card.content = VStack(HAlign::Leading, 24,
                          {
                              HStack(VAlign::Center, 12,
                                     {KeyChoice({QStringLiteral("Super"), displayName(TriggerKey::fn),
                                                 QStringLiteral("The logo key, right of the space bar"), trigger == TriggerKey::fn,
                                                 choose(TriggerKey::fn)}),
                                      KeyChoice({QStringLiteral("Alt"), displayName(TriggerKey::rightOption),
                                                 QStringLiteral("Beside the space bar"), trigger == TriggerKey::rightOption,
                                                 choose(TriggerKey::rightOption)})})
                                  .focusGroup(FocusGroupKind::Horizontal),
                              gestures,
                          });
    return card.body();
}

} // namespace

View ShortcutsModal()
{
    return WithSetting(TovikSettings::triggerKey, [](Binding<TriggerKey> key) {
        return WithSetting(TovikSettings::commandModeEnabled, [key](Binding<bool> commandMode) {
            return ShortcutsCard(key, commandMode());
        });
    });
}

} // namespace tovik
