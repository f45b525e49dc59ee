#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/level_meter_view.h"
#include "app/design/settings_buttons.h"
#include "app/design/svg_icon.h"
#include "app/settings/settings_scenario.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_values.h"
#include "core/settings/tovik_settings.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/with_setting.h"

#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;
using Mic = MicChoice;

namespace {

// The meter follows the choice: a device by its id, falling back as the preference says.
void listen(SettingsModel& model, bool fixed)
{
    // A render's fixed level opens no device.
    if (fixed)
        return;
    const Mic mic = TovikSettings::micChoice();
    switch (mic.kind) {
    case Mic::Kind::device:
        model.meter().listen(mic.uid, TovikSettings::micPreference() == MicPreference::builtIn);
        break;
    case Mic::Kind::builtIn:
        model.meter().listen(std::nullopt, true);
        break;
    case Mic::Kind::system:
        model.meter().listen(std::nullopt, false);
        break;
    }
}

View tile(SettingsModel& model, const QString& title, const std::optional<QString>& detail, const Mic& choice, float level,
          bool fixed)
{
    SettingsModel* m = &model;
    const bool chosen = TovikSettings::micChoice() == choice;
    return SettingsTile({.title = title,
                         .detail = detail,
                         .chosen = chosen,
                         .action =
                             [m, choice, fixed] {
                                 TovikSettings::micChoice.write(choice);
                                 listen(*m, fixed);
                             },
                         .accessory = chosen ? SettingsLevelMeter(level) : EmptyView()});
}

} // namespace

View MicrophoneModal(SettingsModel& model)
{
    SettingsModel* m = &model;
    const bool device = TovikSettings::micChoice().kind == Mic::Kind::device;
    // The tiles show the stored choice, whoever makes it.
    return EnvironmentReader([m, device](const Environment& env) {
    const std::optional<float> fixed = settingsScenario(env).meterLevel;
    return WithSetting(TovikSettings::micChoice, [m, device, fixed](Binding<Mic>) {
        return WithState<bool>(device, [m, fixed](Binding<bool> showOthers) {
        SettingsModel& settings = *m;
        const float level = fixed.value_or(m->meter().level());
        const bool allowed = fixed.has_value() || m->meter().allowed();
        const QList<AudioInputDevice>& devices = settings.devices();
        std::optional<QString> builtInName;
        for (const AudioInputDevice& d : devices)
            if (d.isBuiltIn && !builtInName)
                builtInName = d.name;
        const std::optional<AudioInputDevice> fallback = settings.defaultInput();
        std::vector<View> column{
            tile(*m, QStringLiteral("This computer's mic (recommended)"),
                 builtInName.value_or(QStringLiteral("This computer has none: Tovik uses the system's input")), Mic::builtIn(), level, fixed.has_value()),
            tile(*m, QStringLiteral("Same as the system"),
                 fallback ? QStringLiteral("Now: ") + fallback->name : QStringLiteral("Whatever your computer uses"), Mic::system(),
                 level, fixed.has_value()),
        };
        if (!devices.isEmpty()) {
            const bool open = showOthers();
            column.push_back(
                Button([showOthers, open] { showOthers.set(!open); },
                       HStack(VAlign::Center, 8,
                              {CalmIcon(SVGIcon::chevronDown(), 14, 1.6).rotationEffect(open ? 0 : -M_PI / 2).foregroundStyle(Calm::text2()),
                               Text(QStringLiteral("Other devices (%1)").arg(devices.size()))
                                   .font(Fonts::calmLabelMedium())
                                   .foregroundStyle(Calm::text2())}))
                    .accessibilityLabel(open ? QStringLiteral("Hide other devices") : QStringLiteral("Show other devices")));
            if (open)
                for (const AudioInputDevice& d : devices)
                    column.push_back(tile(*m, d.name,
                                          d.isBluetooth ? std::optional<QString>(QStringLiteral(
                                                              "Bluetooth: may switch your headset to call mode"))
                                                        : std::nullopt,
                                          Mic::device(d.uid), level, fixed.has_value())
                                         .id(d.uid));
        }
        if (!allowed)
            column.push_back(Text(QStringLiteral("Tovik shows the level once it's allowed to use the microphone."))
                                 .font(Fonts::calmCaption())
                                 .foregroundStyle(Calm::text3())
                                 .padding(Edge::Top, 4));
        components::PremiumModal card;
        card.title = QStringLiteral("Microphone");
        card.message = QStringLiteral(
            "Used for dictation. Your computer's own mic stays sharp with a Bluetooth headset in, and doesn't put it in call mode.");
        card.width = 560;
        card.primary = ModalAction{.title = QStringLiteral("Done"), .style = CalmButtonStyle::Primary};
        card.content = VStack(HAlign::Leading, 8, std::move(column));
        return card.body()
            .onAppear([m, fixed] {
                m->refreshDevices();
                listen(*m, fixed.has_value());
            })
            .onDisappear([m] { m->meter().stop(); });
        });
    });
    });
}

} // namespace tovik
