#include "app/clicktest/click_context.h"
#include "app/main_window/main_model.h"
#include "app/settings/settings_model.h"
#include "core/settings/setting_enums.h"
#include "core/settings/tovik_settings.h"

#include <QTimer>
#include <memory>

namespace tovik::clicktest {

namespace {

Check row(const QString& name, const QString& button, std::function<bool()> passed, bool floating = false)
{
    return {name, [] {}, button, floating, std::move(passed)};
}

} // namespace

QList<Check> settingsChecks(ClickContext& c)
{
    MainModel& m = c.model;
    SettingsModel& s = c.settings;
    QWidget& window = c.window;
    const auto pageIs = [&m](SettingsPage page) { return [&m, page] { return m.settingsOpen() && m.settingsPage() == page; }; };
    const auto modalIs = [&s](SettingsModal modal) { return [&s, modal] { return s.modal() == modal; }; };
    const auto noModalSheetOpen = [&s, &m] { return !s.modal() && m.settingsOpen(); };
    const auto menuOpen = [&window] { return floatingShown(window); };
    namespace T = TovikSettings;

    QList<Check> list;
    list.append({QStringLiteral("Sidebar › Settings opens the sheet again"),
                 [&m, &c] {
                     c.closeMenus();
                     m.go({MainSection::home, std::nullopt});
                 },
                 QStringLiteral("Settings"), false, [&m] { return m.settingsOpen(); }});
    list.append({QStringLiteral("Settings › Pill"),
                 [&m] {
                     m.setReportTarget(std::nullopt);
                     if (!m.settingsOpen())
                         m.openSettings(SettingsPage::general);
                 },
                 QStringLiteral("Pill"), false, pageIs(SettingsPage::pill)});
    list.append(row(QStringLiteral("Settings › Sounds and moments"), QStringLiteral("Sounds and moments"), pageIs(SettingsPage::feel)));
    list.append(row(QStringLiteral("Settings › Account"), QStringLiteral("Account"), pageIs(SettingsPage::account)));
    list.append(row(QStringLiteral("Settings › Data and privacy"), QStringLiteral("Data and privacy"), pageIs(SettingsPage::privacy)));
    list.append(row(QStringLiteral("Settings › General"), QStringLiteral("General"), pageIs(SettingsPage::general)));

    list.append(row(QStringLiteral("Settings › Shortcuts › Change opens the modal"), QStringLiteral("Change shortcuts"),
                    modalIs(SettingsModal::shortcuts)));
    // The key's name as this desktop reads it.
    list.append(row(QStringLiteral("Settings › Shortcuts › Right option"), displayName(TriggerKey::rightOption),
                    [] { return T::triggerKey() == TriggerKey::rightOption; }));
    list.append(row(QStringLiteral("Settings › Shortcuts › Reset"), QStringLiteral("Reset"), [] { return T::triggerKey() == TriggerKey::fn; }));
    list.append(row(QStringLiteral("Settings › Shortcuts › Done closes it"), QStringLiteral("Done"), noModalSheetOpen));
    list.append(row(QStringLiteral("Settings › Shortcuts › opens again"), QStringLiteral("Change shortcuts"),
                    modalIs(SettingsModal::shortcuts)));
    list.append({QStringLiteral("Settings › Esc closes the modal, not the sheet; Microphone opens"), c.escape,
                 QStringLiteral("Change microphone"), false,
                 [&s, &m] { return s.modal() == SettingsModal::microphone && m.settingsOpen(); }});
    list.append(row(QStringLiteral("Settings › Microphone › Same as the system"), QStringLiteral("Same as the system"), [] {
        return T::micPreference() == MicPreference::systemDefault && !T::micDeviceUID();
    }));
    list.append(row(QStringLiteral("Settings › Microphone › Built-in"), QStringLiteral("This computer's mic (recommended)"), [] {
        return T::micPreference() == MicPreference::builtIn && !T::micDeviceUID();
    }));
    list.append(row(QStringLiteral("Settings › Microphone › the X closes it"), QStringLiteral("Close"), noModalSheetOpen));
    list.append(row(QStringLiteral("Settings › Language › Change opens the modal"), QStringLiteral("Change language"),
                    modalIs(SettingsModal::language)));
    list.append(row(QStringLiteral("Settings › Language › French"), QStringLiteral("French"),
                    [] { return T::localLanguage() == QStringLiteral("fr-FR"); }));
    list.append(row(QStringLiteral("Settings › Language › Automatic"), QStringLiteral("Automatic"),
                    [] { return !T::localLanguage(); }));
    list.append(row(QStringLiteral("Settings › Language › Done closes it"), QStringLiteral("Done"), noModalSheetOpen));

    list.append(row(QStringLiteral("Settings › Sounds and moments"), QStringLiteral("Sounds and moments"), pageIs(SettingsPage::feel)));
    list.append(row(QStringLiteral("Settings › Sound › the menu opens"), QStringLiteral("Sound"), menuOpen));
    list.append(row(QStringLiteral("Settings › Sound › Ember"), QStringLiteral("Ember"),
                    [] { return T::soundFamily() == SoundFamily::ember; }, true));
    list.append({QStringLiteral("Settings › Sound › the menu opens again"), [&c] { c.closeMenus(); },
                 QStringLiteral("Sound"), false, menuOpen});
    list.append(row(QStringLiteral("Settings › Sound › Clear"), QStringLiteral("Clear"),
                    [] { return T::soundFamily() == SoundFamily::clear; }, true));
    list.append({QStringLiteral("Settings › Pill again"), [&c] { c.closeMenus(); }, QStringLiteral("Pill"), false,
                 pageIs(SettingsPage::pill)});
    list.append(row(QStringLiteral("Settings › Pill › Colour menu opens"), QStringLiteral("Pill colour"), menuOpen));
    list.append(row(QStringLiteral("Settings › Pill › Colour › Mint"), QStringLiteral("Mint"),
                    [] { return T::pillInk() == PillInk::mint; }, true));
    list.append({QStringLiteral("Settings › Pill › Colour menu opens again"), [&c] { c.closeMenus(); },
                 QStringLiteral("Pill colour"), false, menuOpen});
    list.append(row(QStringLiteral("Settings › Pill › Colour › White"), QStringLiteral("White"),
                    [] { return T::pillInk() == PillInk::white; }, true));
    // The pill's other menus, each opened twice: a choice, then back to the one the run leaves.
    struct PillMenu {
        const char* name;  // in the check's name
        const char* label; // the menu's button
        const char* away;
        std::function<bool()> isAway;
        const char* back;
        std::function<bool()> isBack;
    };
    const PillMenu menus[] = {
        {"Intro", "Pill intro", "Meets at the top", [] { return T::pillIntro() == PillIntro::meets; }, "Rises from the dot",
         [] { return T::pillIntro() == PillIntro::rises; }},
        {"Waiting", "Pill waiting", "Line", [] { return T::pillWait() == PillWait::line; }, "Glow",
         [] { return T::pillWait() == PillWait::glow; }},
        {"Finish", "Pill finish", "Quick fold", [] { return T::pillFinish() == PillFinish::quickFold; }, "In sync",
         [] { return T::pillFinish() == PillFinish::inSync; }},
    };
    for (const PillMenu& menu : menus) {
        const QString name = QStringLiteral("Settings › Pill › ") + QString::fromUtf8(menu.name);
        const QString label = QString::fromUtf8(menu.label);
        list.append({name + QStringLiteral(" menu opens"), [&c] { c.closeMenus(); }, label, false, menuOpen});
        list.append(row(name + QStringLiteral(" › ") + QString::fromUtf8(menu.away), QString::fromUtf8(menu.away), menu.isAway, true));
        list.append({name + QStringLiteral(" menu opens again"), [&c] { c.closeMenus(); }, label, false, menuOpen});
        list.append(row(name + QStringLiteral(" › ") + QString::fromUtf8(menu.back), QString::fromUtf8(menu.back), menu.isBack, true));
    }
    // The menu bar's Invite while the sheet is open: the sheet shows it as its own modal,
    // and the window's invite sheet stays shut. Noted half a second after it was asked for.
    auto overSheet = std::make_shared<bool>(false);
    list.append({QStringLiteral("Settings › the menu bar's Invite opens over the sheet; its X closes it"),
                 [&c, &m, &s, overSheet] {
                     c.closeMenus();
                     *overSheet = false;
                     m.openInvite();
                     QTimer::singleShot(500, &m, [&m, &s, overSheet] {
                         *overSheet = s.modal() == SettingsModal::invite && !m.route().invite();
                     });
                 },
                 QStringLiteral("Close"), false, [overSheet, noModalSheetOpen] { return *overSheet && noModalSheetOpen(); }});
    list.append({QStringLiteral("Settings › Close"), [&c] { c.closeMenus(); }, QStringLiteral("Close settings"), false,
                 [&m] { return !m.settingsOpen(); }});
    return list;
}

} // namespace tovik::clicktest
