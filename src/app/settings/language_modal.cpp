#include "app/components/modal_card.h"
#include "app/design/calm.h"
#include "app/design/calm_controls.h"
#include "app/design/settings_buttons.h"
#include "app/design/settings_rows.h"
#include "app/pipeline/settings_languages.h"
#include "app/settings/settings_pages.h"
#include "core/settings/tovik_settings.h"
#include "ui/view/with_setting.h"
#include "ui/text/text_view.h"

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

View LanguageCard(const Binding<std::optional<QString>>& stored, const QStringList& preferredLanguages, const QStringList& onDevice)
{
    const std::optional<QString> language = stored();
    // The language goes to the on-device engine the next time it is made: no callback.
    const Binding<bool> automatic{[stored] { return !stored().has_value(); },
                                  [stored, preferredLanguages](const bool& on) {
                                      stored.set(on ? std::nullopt : std::optional<QString>(SettingsLanguages::pickFor(preferredLanguages)));
                                  }};
    const View automaticRow =
        HStack(VAlign::Center, 16,
               {VStack(HAlign::Leading, 2,
                       {Text(QStringLiteral("Automatic")).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()),
                        Text(QStringLiteral("Follows your computer's language"))
                            .font(Fonts::calmLabel())
                            .foregroundStyle(Calm::text3())}),
                Spacer(), CalmSwitch(automatic, QStringLiteral("Automatic"))})
            .padding(Edge::Bottom, 16)
            .overlay(ColorView(Calm::line()).frame(std::nullopt, 1), Alignment::bottom());
    std::vector<View> rows;
    std::vector<View> row;
    for (const SettingsLanguages::Choice& choice : SettingsLanguages::choices()) {
        const bool chosen = language == choice.code;
        const QString code = choice.code;
        row.push_back(SettingsTile({.title = choice.name,
                                    .detail = SettingsLanguages::reach(choice, onDevice),
                                    .chosen = chosen,
                                    .enabled = language.has_value(),
                                    .minHeight = 72.0,
                                    .action = [stored, code] { stored.set(code); },
                                    .accessory = SettingsCheck(chosen)})
                          .frame({.maxWidth = kInfinity})
                          .id(code));
        if (row.size() == 3) {
            rows.push_back(HStack(VAlign::Top, 12, std::exchange(row, {})));
        }
    }
    // The last row keeps the grid's three columns.
    if (!row.empty()) {
        while (row.size() < 3)
            row.push_back(ColorView(Color::clear()).frame({.maxWidth = kInfinity, .minHeight = 1, .maxHeight = 1}));
        rows.push_back(HStack(VAlign::Top, 12, std::move(row)));
    }
    components::PremiumModal card;
    card.title = QStringLiteral("Language");
    card.message = QStringLiteral("For dictation on this computer, used when it is offline. ") + SettingsLanguages::onDeviceMessage(onDevice);
    card.width = 720;
    card.primary = ModalAction{.title = QStringLiteral("Done"), .style = CalmButtonStyle::Primary};
    card.content = VStack(HAlign::Leading, 16, {automaticRow, VStack(HAlign::Leading, 12, std::move(rows))});
    return card.body();
}

} // namespace

View LanguageModal(const QStringList& preferredLanguages, const QStringList& onDevice)
{
    return WithSetting(TovikSettings::localLanguage, [preferredLanguages, onDevice](Binding<std::optional<QString>> stored) {
        return LanguageCard(stored, preferredLanguages, onDevice);
    });
}

} // namespace tovik
