#pragma once

#include <QString>
#include <optional>

namespace tovik {

// What the main window's model asks other parts of the window to open. The pages that
// act on these arrive with their own subsystems; these are the values they take.

// The settings panel's pages, in its order; the first is where it opens by default.
enum class SettingsPage { general, pill, feel, account, privacy, developer };
// "General", "Pill", "Sounds and moments", "Account", "Data and privacy", "Developer".
QString settingsPageTitle(SettingsPage page);

// The modals the open settings panel can show on request.
enum class SettingsModal { shortcuts, microphone, language, deleteHistory, deleteAccount, invite };

// A request from the home page's tips for a library page to open its editor.
enum class LibraryRequest { fixWord, snippet };

} // namespace tovik
