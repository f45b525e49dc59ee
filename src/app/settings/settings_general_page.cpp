#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_values.h"
#include "app/settings/on_device_speech_section.h"
#include "app/onboarding/wayland_setup.h"
#include "ui/view/with_setting.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View changeButton(const QString& what, std::function<void()> action)
{
    return SettingsButton(QStringLiteral("Change"), std::nullopt, CalmButtonStyle::Secondary, true, 208, std::move(action))
        .accessibilityLabel(QStringLiteral("Change ") + what);
}

// "Hold <key> and speak.", the key in bold; where GNOME's toggle shortcut is the road, how it
// is pressed.
View holdLine(const QString& keyName, bool toggles)
{
    const QString key = toggles ? GnomeShortcut::readable(GnomeShortcut::keys) : keyName;
    StyledText text(std::vector<TextRun>{
        {.text = toggles ? QStringLiteral("Press ") : QStringLiteral("Hold ")},
        {.text = key, .font = Fonts::calmLabelBold(), .color = Paint(Calm::text1())},
        {.text = toggles ? QStringLiteral(" to start, and again to stop.") : QStringLiteral(" and speak.")},
    });
    return Text(text).font(Fonts::calmLabel()).foregroundStyle(Calm::text3()).fixedSize(false, true);
}

} // namespace

View SettingsGeneralPage(SettingsModel& model, const OpenModal& open)
{
    SettingsModel* m = &model;
    using namespace TovikSettings;
    std::optional<View> loginDetail = SettingsDetail(QStringLiteral("So the dictation key always works."));
    if (const std::optional<QString>& error = model.loginItemError())
        // In the warning colour: a detail line sets its own colour inside, which an outer one does not change.
        loginDetail = VStack(HAlign::Leading, 4,
                             {*loginDetail, Text(*error).font(Fonts::calmLabel()).foregroundStyle(Calm::danger()).fixedSize(false, true)});
    std::vector<View> rows{
                WithSetting(triggerKey, [open, toggles = bool(model.services().makeGnomeShortcut)](Binding<TriggerKey> key) {
                    return SettingsRow({.title = QStringLiteral("Shortcuts"),
                                        .detail = holdLine(SettingsSummary::keyName(key()), toggles),
                                        .control = changeButton(QStringLiteral("shortcuts"), [open] { open(SettingsModal::shortcuts); })});
                }),
                WithSetting(micChoice, [m, open](Binding<MicChoice> mic) {
                    return SettingsRow({.title = QStringLiteral("Microphone"),
                                        .detail = SettingsDetail(SettingsSummary::mic(mic(), m->devices(), m->defaultInput())),
                                        .control = changeButton(QStringLiteral("microphone"), [open] { open(SettingsModal::microphone); })});
                }),
                WithSetting(localLanguage, [open](Binding<std::optional<QString>> language) {
                    return SettingsRow({.title = QStringLiteral("Language"),
                                        .detail = SettingsDetail(SettingsSummary::language(language())),
                                        .control = changeButton(QStringLiteral("language"), [open] { open(SettingsModal::language); })});
                }),
                WithSetting(triggerKey, [](Binding<TriggerKey> key) {
                    return SettingsRow({.title = QStringLiteral("Command Mode"),
                                        .detail = SettingsDetail(QStringLiteral("Select text, hold ") + SettingsSummary::keyName(key())
                                                                 + QStringLiteral(" and control, say the change. Ctrl+Z undoes it.")),
                                        .control = WithSetting(commandModeEnabled, [](Binding<bool> on) {
                                            return CalmSwitch(on, QStringLiteral("Command Mode"));
                                        })});
                }),
                WithSetting(commandModeEnabled, [](Binding<bool> command) {
                    return SettingsRow({.title = QStringLiteral("Answers appear"),
                                        .detail = SettingsDetail(QStringLiteral("Where answers to your questions open.")),
                                        .dimmed = !command(),
                                        .control = settings_ui::SettingPicker(QStringLiteral("Answers appear"), answerSpot)});
                }),
                SettingsRow({.title = QStringLiteral("Open at login"),
                             .detail = loginDetail,
                             .last = true,
                             .control = CalmSwitch({[m] { return m->launchAtLogin(); }, [m](const bool& on) { m->setLaunchAtLogin(on); }},
                                                   QStringLiteral("Open at login"))}),
            };
    if (model.services().makeGnomeShortcut) {
        const auto& made = model.gnomeShortcut();
        const QString detail = made ? made->message
                                    : QStringLiteral("GNOME hands Tovik no key. Tovik can add a custom shortcut, %1, that "
                                                     "starts and stops a dictation. Your own shortcuts stay as they are.")
                                          .arg(GnomeShortcut::readable(GnomeShortcut::keys));
        rows.insert(rows.begin() + 1,
                    SettingsRow({.title = QStringLiteral("Shortcut on GNOME"),
                                 .detail = SettingsDetail(detail),
                                 .control = made && made->made ? EmptyView()
                                                               : SettingsButton(QStringLiteral("Make it for me"), std::nullopt,
                                                                                CalmButtonStyle::Secondary, true, 208,
                                                                                [m] { m->makeGnomeShortcut(); })}));
    }
    // On Wayland the key comes through the desktop: how, and the opt-in to read the key devices.
    if (const std::optional<QString> road = model.services().keyRoad ? model.services().keyRoad() : std::nullopt) {
        rows.insert(rows.begin() + 1, SettingsRow({.title = QStringLiteral("Dictation key on Wayland"), .detail = SettingsDetail(*road),
                                                   .control = EmptyView()}));
        rows.insert(rows.begin() + 2,
                    WithSetting(triggerKey, [](Binding<TriggerKey> key) {
                        return SettingsRow(
                            {.title = QStringLiteral("Read key devices"),
                             .detail = SettingsDetail(WaylandSetup::keyDevicesDetail(SettingsSummary::keyName(key()))),
                             .control = WithSetting(readKeyDevices, [](Binding<bool> on) {
                                 return CalmSwitch(on, QStringLiteral("Read key devices"));
                             })});
                    }));
    }
    return VStack(HAlign::Leading, 32, {SettingsCard(24, std::move(rows)), OnDeviceSpeechSection(model.services().onDeviceModels)});
}

} // namespace tovik
