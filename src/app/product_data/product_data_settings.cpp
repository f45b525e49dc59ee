#include "app/product_data/product_data_settings.h"

#include "app/design/settings_menu.h"
#include "app/design/settings_rows.h"
#include "app/product_data/product_data_hooks.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"
#include "ui/view/with_setting.h"

namespace tovik {

using namespace Qt::StringLiterals;
using namespace tovik::design;

QString ProductDataSettings::choiceTitle(ProductDataMode mode)
{
    switch (mode) {
    case ProductDataMode::full:
        return u"Help make Tovik better"_s;
    case ProductDataMode::anonymized:
        return u"Anonymized"_s;
    case ProductDataMode::off:
        return u"Share nothing"_s;
    }
    return {};
}

QString ProductDataSettings::choiceDetail(ProductDataMode mode)
{
    switch (mode) {
    case ProductDataMode::full:
        return u"Usage and samples of your words"_s;
    case ProductDataMode::anonymized:
        return u"Personal details swapped out first"_s;
    case ProductDataMode::off:
        return u"Only what your account needs"_s;
    }
    return {};
}

QString ProductDataSettings::keptDetail(ProductDataMode mode)
{
    if (mode == ProductDataMode::off)
        return u"Your history, audio and insights are kept here, not on our servers. Your words only pass through to be transcribed, polished or rewritten."_s;
    return u"Your history, audio and insights are kept here. Your words pass through to be transcribed, polished or rewritten, and samples go to Tovik as you choose below."_s;
}

QString ProductDataSettings::shareDetail(ProductDataMode mode)
{
    switch (mode) {
    case ProductDataMode::full:
        return u"How you use Tovik, and samples of what you said and what Tovik wrote, help us get your words right. Kept a year, never sold."_s;
    case ProductDataMode::anonymized:
        return u"The same, with names, emails, numbers and addresses swapped out on this Mac before anything is sent. Kept a year, never sold."_s;
    case ProductDataMode::off:
        return u"Nothing about how you use Tovik, what you say or what Command Mode reads. Your account works just as before."_s;
    }
    return {};
}

ui::Binding<QVariant> ProductDataSettings::selection(ProductDataMode mode, std::function<void(ProductDataMode)> pick)
{
    return {[mode] { return QVariant(int(mode)); },
            [mode, pick](const QVariant& value) {
                const auto picked = ProductDataMode(value.toInt());
                if (picked != mode)
                    pick(picked);
            }};
}

ui::View ProductDataSettings::section(ProductDataMode mode, std::function<void(ProductDataMode)> pick)
{
    const auto shown = [](const QString& text) { return LinuxReading::of(text); };
    std::vector<SettingsChoice> choices;
    for (ProductDataMode choice : ProductDataModes::allCases())
        choices.push_back({QVariant(int(choice)), choiceTitle(choice), choiceDetail(choice)});
    std::vector<ui::View> rows{
        SettingsRow({.title = shown(u"Stays on this Mac"_s),
                     .detail = SettingsDetail(shown(keptDetail(mode))),
                     .control = SettingsBadge(u"Always"_s)})
            .id(u"kept"_s),
        SettingsRow({.title = u"Share with Tovik"_s,
                     .detail = SettingsDetail(shown(shareDetail(mode))),
                     .control = SettingsMenu(SettingsMenuSpec{u"Share with Tovik"_s, choices, selection(mode, pick), 260, 340, true, {}})})
            .id(u"share"_s),
    };
    if (mode != ProductDataMode::off)
        rows.push_back(SettingsRow({.title = u"What Command Mode reads"_s,
                                    .detail = SettingsDetail(shown(u"Text it reads on screen, in a selection or your clipboard goes with its sample, always with personal details replaced on this Mac."_s)),
                                    .control = SettingsBadge(u"Replaced"_s)})
                           .id(u"command"_s));
    rows.push_back(SettingsRow({.title = u"Never shared"_s,
                                .detail = SettingsDetail(u"Password fields. Tovik never reads them."_s),
                                .control = SettingsBadge(u"Never"_s)})
                       .id(u"never"_s));
    rows.push_back(SettingsRow({.title = u"No training by OpenAI"_s,
                                .detail = SettingsDetail(u"OpenAI polishes, rewrites and may transcribe your words for Tovik. It does not train its AI on them."_s),
                                .last = true,
                                .control = SettingsBadge(u"Never"_s)})
                       .id(u"training"_s));
    return SettingsSection(u"Your words"_s, {SettingsCard(24, std::move(rows))});
}

namespace {

// The stored mode as a setting the view follows; a pick writes it through the hooks.
struct StoredProductDataMode {
    using Value = ProductDataMode;
    ProductDataMode operator()() const { return TovikSettings::productDataMode(); }
    QStringList keys() const { return TovikSettings::productDataModeKeys(); }
};

} // namespace

ui::View SettingsProductDataSection()
{
    return ui::WithSetting(StoredProductDataMode{}, [](ui::Binding<ProductDataMode> mode) {
        return ProductDataSettings::section(mode(), [](ProductDataMode picked) { ProductDataHooks::setMode(picked); });
    });
}

} // namespace tovik
