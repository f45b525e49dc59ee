#include "app/main_window/window_requests.h"

namespace tovik {

QString settingsPageTitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general: return QStringLiteral("General");
    case SettingsPage::pill: return QStringLiteral("Pill");
    case SettingsPage::feel: return QStringLiteral("Sounds and moments");
    case SettingsPage::account: return QStringLiteral("Account");
    case SettingsPage::privacy: return QStringLiteral("Data and privacy");
    case SettingsPage::developer: return QStringLiteral("Developer");
    }
    return {};
}

} // namespace tovik
