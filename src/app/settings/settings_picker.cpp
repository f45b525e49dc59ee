#include "app/settings/settings_picker.h"

namespace tovik::settings_ui {

ui::View Picker(const design::SettingsMenuSpec& spec)
{
    return design::SettingsMenu(spec);
}

} // namespace tovik::settings_ui
