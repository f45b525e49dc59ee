#include "ui/draw/shape.h"
#include "app//design/buttons.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_rows.h"
#include "app/design/svg_icon.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_state.h"
#include "app/settings/sound_preview.h"
#include "ui/interact/controls.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The square fill of the play button follows the pointer through the button's configuration.
struct PlayFill {
    View body(const ButtonConfiguration& button) const
    {
        const Color fill = button.isHovered && button.isEnabled ? Color::white(0.11) : Calm::secondary();
        return PressStyle{}.body({.label = button.label.background(Shape::roundedRect(10).fill(fill))
                                               .animation(Calm::quick(), button.isHovered),
                                  .isPressed = button.isPressed,
                                  .isHovered = button.isHovered,
                                  .isEnabled = button.isEnabled});
    }
};

View PlayButton(bool enabled, std::function<void()> action)
{
    return Button(std::move(action),
                  CalmIcon(SVGIcon::play(), 16, 1.8).foregroundStyle(Calm::text1()).frame(40, 40).contentShape(Shape::rect()))
        .buttonStyle(PlayFill{})
        .disabled(!enabled)
        .help(QStringLiteral("Play"))
        .accessibilityLabel(QStringLiteral("Play the sound"));
}

} // namespace

View SettingsSoundsPage(SettingsState& settings)
{
    SettingsState* s = &settings;
    using settings_ui::EnumPicker;
    const bool on = settings.sounds();
    const View sound = SettingsSection(
        QStringLiteral("Sound"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Dictation sounds"),
                                 .detail = SettingsDetail(QStringLiteral("A soft cue when Tovik starts and stops listening.")),
                                 .control = CalmSwitch({[s] { return s->sounds(); }, [s](const bool& v) { s->setSounds(v); }},
                                                       QStringLiteral("Dictation sounds"))}),
                    SettingsRow({.title = QStringLiteral("Sound"),
                                 .detail = SettingsDetail(QStringLiteral("All Tovik's own. Each one plays as you pick it.")),
                                 .last = true,
                                 .dimmed = !on,
                                 .control = HStack(VAlign::Center, 8,
                                                   {PlayButton(on, [] { SoundPreview::play(true); }),
                                                    EnumPicker<SoundFamily>(
                                                        QStringLiteral("Sound"), settings.soundFamily(),
                                                        [s](SoundFamily v) { s->setSoundFamily(v); },
                                                        {QStringLiteral("The default: a clean struck note"),
                                                         QStringLiteral("Wood, like a kalimba, a little lower"),
                                                         QStringLiteral("Warmer and rounder, a rising sixth"),
                                                         QStringLiteral("Bold and glassy, with a little width")},
                                                        208, on, [] { SoundPreview::play(false); })})}),
                })});
    const View moments = SettingsSection(
        QStringLiteral("Moments"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Celebrations"),
                                 .detail = SettingsDetail(QStringLiteral(
                                     "A small note rises above the pill when your profile is ready or moves, you pass a book, "
                                     "or an update is ready. Seals have their own setting, below.")),
                                 .control = CalmSwitch({[s] { return s->celebrations(); }, [s](const bool& v) { s->setCelebrations(v); }},
                                                       QStringLiteral("Celebrations"))}),
                    SettingsRow({.title = QStringLiteral("New seals"),
                                 .detail = SettingsDetail(QStringLiteral("Never while you dictate. It waits until you let go.")),
                                 .control = EnumPicker<SealMoments>(QStringLiteral("New seals"), settings.sealMoments(),
                                                                    [s](SealMoments v) { s->setSealMoments(v); },
                                                                    {QStringLiteral("The note over any app"),
                                                                     QStringLiteral("The note when you open Tovik"),
                                                                     QStringLiteral("Seals still collect quietly in the Cabinet")})}),
                    SettingsRow({.title = QStringLiteral("Play a sound"),
                                 .detail = SettingsDetail(QStringLiteral("Your sound's pop, as the seal lands.")),
                                 .last = true,
                                 .dimmed = settings.sealMoments() == SealMoments::off,
                                 .control = SettingsSwitch({[s] { return s->sealSound(); }, [s](const bool& v) { s->setSealSound(v); }},
                                                           QStringLiteral("Play a sound"), settings.sealMoments() != SealMoments::off)}),
                })});
    return VStack(HAlign::Leading, 32, {sound, moments});
}

} // namespace tovik
