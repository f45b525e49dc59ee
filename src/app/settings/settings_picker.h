#pragma once

#include "app/design/settings_menu.h"
#include "core/settings/setting_enums.h"
#include "ui/view/with_setting.h"

#include <QVariant>
#include <functional>
#include <vector>

namespace tovik::settings_ui {

// Every drop-down of the settings window goes through here: one place to move to the
// view kit's pop-up when it comes.
ui::View Picker(const design::SettingsMenuSpec& spec);

// A picker over a stored enumeration: one choice per case, titled by its display name,
// with the detail lines given in case order (none: no details).
template <class E>
ui::View EnumPicker(const QString& label, E value, std::function<void(E)> set, const std::vector<QString>& details = {},
                    double width = 208, bool enabled = true, std::function<void()> afterPick = {})
{
    std::vector<design::SettingsChoice> choices;
    size_t i = 0;
    for (E c : allCases<E>()) {
        design::SettingsChoice choice{QVariant(rawValue(c)), displayName(c), std::nullopt};
        if (i < details.size())
            choice.detail = details[i];
        choices.push_back(choice);
        ++i;
    }
    ui::Binding<QVariant> selection{[value] { return QVariant(rawValue(value)); },
                                    [set](const QVariant& v) {
                                        if (const std::optional<E> e = fromRawValue<E>(v.toString()))
                                            set(*e);
                                    }};
    design::SettingsMenuSpec spec{.label = label, .choices = std::move(choices), .selection = selection, .width = width,
                                  .enabled = enabled};
    if (afterPick)
        spec.onPick = [afterPick](const QVariant&) { afterPick(); };
    return Picker(spec);
}

// The same picker over a stored setting: it shows the stored value and writes the pick,
// and follows the setting whoever changes it.
template <class Setting>
ui::View SettingPicker(const QString& label, const Setting& setting, const std::vector<QString>& details = {},
                       double width = 208, bool enabled = true, std::function<void()> afterPick = {})
{
    using E = typename Setting::Value;
    return ui::WithSetting(setting, [=](ui::Binding<E> value) {
        return EnumPicker<E>(label, value(), [value](E picked) { value.set(picked); }, details, width, enabled, afterPick);
    });
}

} // namespace tovik::settings_ui
