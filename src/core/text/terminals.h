#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Recognises terminals, and editors with a terminal panel, by the front application's
// identifier (a macOS bundle identifier, or on Linux a desktop-file id or WM_CLASS
// value) and by the accessibility labels of the focused element.
namespace tovik::Terminals {

// The key a terminal pastes with: Control-Shift-V pastes the clipboard; xterm and its kin
// have no clipboard key, and Shift-Insert pastes the primary selection there.
enum class PasteKey { controlShiftV, shiftInsert };

struct App {
    QString name;
    QStringList macBundleIDs;
    QStringList linuxIDs; // desktop-file ids and WM_CLASS names
    PasteKey paste = PasteKey::controlShiftV;
};

// Terminal applications; identifiers compared lower-cased.
const QList<App>& terminalApps();
// Editors with a terminal panel; identifiers compared exactly.
const QList<App>& panelEditors();

// Every terminal identifier, lower-cased.
const QSet<QString>& bundles();

bool isTerminalApp(const std::optional<QString>& bundleID);
bool hasTerminalPanel(const std::optional<QString>& bundleID);
bool labelsTerminal(const QList<std::optional<QString>>& labels);
// Whether an application the table does not know names itself a terminal, by its
// identifier or name ("cool-retro-term", "Sakura Terminal", "mlterm").
bool namesTerminal(const std::optional<QString>& bundleID, const std::optional<QString>& name);
bool isTerminal(const std::optional<QString>& bundleID, const QList<std::optional<QString>>& focusedLabels);
// The paste key of a terminal application (Control-Shift-V for one not in the table).
PasteKey pasteKey(const std::optional<QString>& bundleID);
// The key as the user reads it: "Ctrl+Shift+V", "Shift+Insert".
QString pasteKeyName(PasteKey key);

} // namespace tovik::Terminals
