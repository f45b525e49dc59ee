#include "ui/draw/shape.h"
#include "app//design/buttons.h"
#include "app/design/button_fills.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_rows.h"
#include "app/design/svg_icon.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "core/settings/tovik_settings.h"
#include "ui/view/with_setting.h"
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
        // Filled as a secondary button.
        const design::ButtonFills& fills = design::buttonFills(design::CalmButtonStyle::Secondary);
        const Color fill = button.isHovered && button.isEnabled ? fills.hovered : fills.normal;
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

View SettingsSoundsPage()
{
    using namespace TovikSettings;
    using settings_ui::SettingPicker;
    const View sound = SettingsSection(
        QStringLiteral("Sound"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Dictation sounds"),
                                 .detail = SettingsDetail(QStringLiteral("A soft cue when Tovik starts and stops listening.")),
                                 .control = WithSetting(soundsEnabled, [](Binding<bool> on) {
                                     return CalmSwitch(on, QStringLiteral("Dictation sounds"));
                                 })}),
                    WithSetting(soundsEnabled, [](Binding<bool> sounds) {
                        const bool on = sounds();
                        return SettingsRow({.title = QStringLiteral("Sound"),
                                            .detail = SettingsDetail(QStringLiteral("All Tovik's own. Each one plays as you pick it.")),
                                            .last = true,
                                            .dimmed = !on,
                                            .control = HStack(VAlign::Center, 8,
                                                              {PlayButton(on, [] { SoundPreview::play(true); }),
                                                               SettingPicker(QStringLiteral("Sound"), soundFamily,
                                                                             {QStringLiteral("The default: a clean struck note"),
                                                                              QStringLiteral("Wood, like a kalimba, a little lower"),
                                                                              QStringLiteral("Warmer and rounder, a rising sixth"),
                                                                              QStringLiteral("Bold and glassy, with a little width")},
                                                                             208, on, [] { SoundPreview::play(false); })})});
                    }),
                })});
    const View moments = SettingsSection(
        QStringLiteral("Moments"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Celebrations"),
                                 .detail = SettingsDetail(QStringLiteral(
                                     "A small note rises above the pill when your profile is ready or moves, you pass a book, "
                                     "or an update is ready. Seals have their own setting, below.")),
                                 .control = WithSetting(celebrationsEnabled, [](Binding<bool> on) {
                                     return CalmSwitch(on, QStringLiteral("Celebrations"));
                                 })}),
                    SettingsRow({.title = QStringLiteral("New seals"),
                                 .detail = SettingsDetail(QStringLiteral("Never while you dictate. It waits until you let go.")),
                                 .control = SettingPicker(QStringLiteral("New seals"), sealMoments,
                                                          {QStringLiteral("The note over any app"),
                                                           QStringLiteral("The note when you open Tovik"),
                                                           QStringLiteral("Seals still collect quietly in the Cabinet")})}),
                    WithSetting(sealMoments, [](Binding<SealMoments> moments) {
                        const bool shown = moments() != SealMoments::off;
                        return SettingsRow({.title = QStringLiteral("Play a sound"),
                                            .detail = SettingsDetail(QStringLiteral("Your sound's pop, as the seal lands.")),
                                            .last = true,
                                            .dimmed = !shown,
                                            .control = WithSetting(sealMomentSound, [shown](Binding<bool> on) {
                                                return SettingsSwitch(on, QStringLiteral("Play a sound"), shown);
                                            })});
                    }),
                })});
    return VStack(HAlign::Leading, 32, {sound, moments});
}

} // namespace tovik
