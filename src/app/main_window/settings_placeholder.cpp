#include "app/main_window/settings_placeholder.h"

#include "app/components/modal_card.h"

namespace tovik {

namespace {

QString pageName(SettingsPage page)
{
    switch (page) {
    case SettingsPage::general:
        return QStringLiteral("General");
    case SettingsPage::pill:
        return QStringLiteral("Pill");
    case SettingsPage::feel:
        return QStringLiteral("Feel");
    case SettingsPage::account:
        return QStringLiteral("Account");
    case SettingsPage::privacy:
        return QStringLiteral("Privacy");
    case SettingsPage::developer:
        return QStringLiteral("Developer");
    }
    return {};
}

} // namespace

ui::View SettingsPlaceholder(SettingsPage page)
{
    components::PremiumModal card;
    card.title = QStringLiteral("Settings");
    card.message = pageName(page);
    card.width = 480;
    return card.body();
}

} // namespace tovik
