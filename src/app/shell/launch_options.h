#pragma once

#include "app/main_window/main_section.h"
#include "app/main_window/window_requests.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// The switches of an ordinary launch (the tools have run before this is read). A switch
// is one whole argument, matched exactly; its value is the argument after its first
// occurrence.
struct LaunchOptions {
    bool afterUpdate = false;     // "--after-update": relaunched by the updater
    bool showWindow = false;      // "--show-window": with "--after-update", open the main window
    bool onboarding = false;      // "--onboarding": onboarding in preview, whatever was done
    bool voice = false;           // "--voice": with "--section", insights opens on "Your voice"
    bool reveal = false;          // "--reveal": with "--section", the profile reveal starts
    bool launchedAtLogin = false; // "--launched-at-login": started by the autostart entry
    std::optional<QString> section;      // the argument after "--section"
    std::optional<QString> settingsPage; // after "--section settings", the page's name
    QStringList links;   // "tovik:" URLs given to this launch, in order
    QStringList unknown; // arguments that are no link, no known switch and no switch's value

    static LaunchOptions parse(const QStringList& arguments); // program path first
    // "--section" with its values and "--voice" and "--reveal", as a later launch hands them
    // to the running copy; empty without a section.
    QStringList sectionArguments() const;
};

// Where "--section <name> [<page>]" opens the main window: a section whose name matches
// once capitalised, or, for exactly "settings", the first settings page whose lower-cased
// title begins the page argument (General when none does).
struct SectionRequest {
    std::optional<MainSection> section;
    std::optional<SettingsPage> settings;
    bool operator==(const SectionRequest&) const = default;
};
SectionRequest sectionRequest(const QString& name, const std::optional<QString>& page);

// The arguments as Qt's application object leaves them (program path first): its own options
// (-platform <name>, -display <name>, -style=<name>, -reverse, ... also with two dashes) taken
// out, so the rest can be judged before Qt starts, which without a display ends the process.
QStringList withoutQtOptions(const QStringList& arguments);

// What an unknown argument prints: one line naming it (a switch, or a bare word), with
// where the switches are listed.
QString unknownSwitchMessage(const QString& argument);

} // namespace tovik
