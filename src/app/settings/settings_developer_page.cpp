#include "app/design/calm_controls.h"
#include "app/design/settings_rows.h"
#include "app/settings/developer_keys.h"
#include "app/settings/settings_model.h"
#include "app/settings/settings_pages.h"
#include "app/settings/settings_picker.h"
#include "app/settings/settings_values.h"
#include "ui/view/with_setting.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

std::vector<SettingsChoice> sttChoices(const QString& chosen)
{
    std::vector<SettingsChoice> choices;
    bool known = false;
    for (const Providers::STTChoice& c : Providers::sttChoices()) {
        choices.push_back({c.id, LinuxReading::of(c.name), std::nullopt});
        known = known || c.id == chosen;
    }
    // A stored id the registry does not know still shows, by its raw id, at the end.
    if (!known)
        choices.push_back({chosen, chosen, std::nullopt});
    return choices;
}

std::vector<SettingsChoice> cleanupChoices()
{
    std::vector<SettingsChoice> choices;
    for (const Providers::CleanupChoice& c : Providers::cleanupChoices())
        choices.push_back({c.id, c.name, std::nullopt});
    return choices;
}

// Each row follows its stored setting, whoever changes it; the dictation controller
// takes in a new engine by observing the store.
View engines()
{
    using namespace TovikSettings;
    const auto pick = [](const Binding<QString>& engine) {
        return Binding<QVariant>{[engine] { return QVariant(engine()); }, [engine](const QVariant& v) { engine.set(v.toString()); }};
    };
    return SettingsSection(
        QStringLiteral("Engines"),
        {SettingsCard(
            24, {
                    SettingsRow({.title = QStringLiteral("Speech to text"),
                                 .detail = SettingsDetail(QStringLiteral("Signed out only.")),
                                 .control = WithSetting(sttEngine, [pick](Binding<QString> engine) {
                                     return settings_ui::Picker({.label = QStringLiteral("Speech to text"),
                                                                 .choices = sttChoices(engine()),
                                                                 .selection = pick(engine),
                                                                 .width = 300});
                                 })}),
                    SettingsRow({.title = QStringLiteral("Cleanup model"),
                                 .detail = SettingsDetail(QStringLiteral("Signed out only.")),
                                 .control = WithSetting(cleanupEngine, [pick](Binding<QString> engine) {
                                     return settings_ui::Picker({.label = QStringLiteral("Cleanup model"),
                                                                 .choices = cleanupChoices(),
                                                                 .selection = pick(engine),
                                                                 .width = 300});
                                 })}),
                    // The cap is read by each dictation: nobody is told.
                    SettingsRow({.title = QStringLiteral("Cap the cleanup wait"),
                                 .detail = SettingsDetail(QStringLiteral("Past 1.5 seconds, the rule cleaned text goes in.")),
                                 .last = true,
                                 .control = WithSetting(cleanupCap, [](Binding<std::optional<double>> cap) {
                                     return CalmSwitch({[cap] { return cap().has_value(); },
                                                        [cap](const bool& on) {
                                                            cap.set(on ? std::optional<double>(defaultCleanupCap) : std::nullopt);
                                                        }},
                                                       QStringLiteral("Cap the cleanup wait"));
                                 })}),
                })});
}

View keys(DeveloperKeys& page, const std::function<void()>& redraw)
{
    DeveloperKeys* p = &page;
    std::vector<View> rows;
    for (APIService service : allAPIServices) {
        const QString typed = page.typed.value(service);
        rows.push_back(SettingsRow(
            {.title = displayName(service),
             .detail = SettingsDetail(page.detail(service)),
             .last = service == allAPIServices.back(),
             .control = HStack(VAlign::Center, 8,
                               {
                                   KeyField({[p, service] { return p->typed.value(service); },
                                             [p, service, redraw](const QString& text) {
                                                 p->typed[service] = text;
                                                 redraw();
                                             }}),
                                   CalmButton({.title = QStringLiteral("Save"),
                                               .style = CalmButtonStyle::Secondary,
                                               .enabled = !typed.isEmpty(),
                                               .action =
                                                   [p, service, redraw] {
                                                       p->save(service);
                                                       redraw();
                                                   }})
                                       .fixedSize()
                                       .accessibilityLabel(QStringLiteral("Save the ") + displayName(service) + QStringLiteral(" key")),
                                   page.saved.count(service) > 0
                                       ? CalmButton({.title = QStringLiteral("Remove"),
                                                     .style = CalmButtonStyle::Secondary,
                                                     .action =
                                                         [p, service, redraw] {
                                                             p->remove(service);
                                                             redraw();
                                                         }})
                                             .fixedSize()
                                             .accessibilityLabel(QStringLiteral("Remove the ") + displayName(service) + QStringLiteral(" key"))
                                       : View(),
                               })}));
    }
    return SettingsSection(QStringLiteral("Keys"), {SettingsCard(24, std::move(rows))});
}

struct KeysHold {
    std::shared_ptr<DeveloperKeys> keys;
};

} // namespace

View SettingsDeveloperPage(SettingsModel& model)
{
    SettingsModel* m = &model;
    return Lazy([m](const LayoutContext& ctx) {
        // The page's own state: made when the page is shown anew, gone with it.
        const StateSlot<KeysHold> held(ctx);
        if (held.fresh())
            held.quietly([m](KeysHold& h) {
                h.keys = std::make_shared<DeveloperKeys>(m->services().key, m->services().setKey, [m] { m->keysChanged(); });
            });
        DeveloperKeys& kept = *held->keys;
        const std::function<void()> redraw = [held] { held.update([](KeysHold&) {}); };
        if (!m->developerListed())
            return VStack(HAlign::Leading, 32, {keys(kept, redraw)});
        return VStack(HAlign::Leading, 32, {engines(), SettingsLatencySection(), keys(kept, redraw)});
    });
}

} // namespace tovik
