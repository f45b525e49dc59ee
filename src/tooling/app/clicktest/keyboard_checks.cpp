#include "app/clicktest/click_context.h"
#include "app/clicktest/keyboard_walk.h"
#include "app/main_window/main_model.h"
#include "app/settings/settings_model.h"

namespace tovik::clicktest {

QList<Check> keyboardChecks(ClickContext& c)
{
    MainModel& m = c.model;
    QList<Check> list;
    // The main window with Qt's key events: every stop named, round and back.
    list.append(keyboardWalkCheck({.name = QStringLiteral("Keyboard › Main window: Tab through, Space presses"),
                                   .setUp =
                                       [&m, &c] {
                                           c.closeMenus();
                                           m.go({MainSection::home, std::nullopt});
                                       },
                                   .keys = KeyPath::Qt,
                                   // The sidebar's sections are one stop: Down goes from Home to History, Space opens it.
                                   .pressName = QStringLiteral("Home"),
                                   .moveKey = Qt::Key_Down,
                                   .pressed = [&m] { return m.section() == MainSection::history; }},
                                  c.window));
    // The settings window with real key presses (XTest): Tab never leaves it, and the
    // page under it is not in the tree.
    list.append(keyboardWalkCheck({.name = QStringLiteral("Keyboard › Settings: Tab stays inside, the page under it is hidden"),
                                   .setUp =
                                       [&m, &c] {
                                           c.closeMenus();
                                           m.go({MainSection::home, std::nullopt});
                                           m.openSettings(SettingsPage::general);
                                       },
                                   .keys = KeyPath::XTest,
                                   .modal = QStringLiteral("Settings"),
                                   .hidden = {QStringLiteral("Send feedback"), QStringLiteral("Invite a friend")},
                                   // Opened from the keyboard, the focus starts on its pages; the walk's
                                   // first Tab goes on to Account, which Space then opens.
                                   .pressed = [&m] { return m.settingsOpen() && m.settingsPage() == SettingsPage::account; }},
                                  c.window));
    return list;
}

} // namespace tovik::clicktest
