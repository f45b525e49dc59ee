#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// Recognises terminals, and editors with a terminal panel, by the front application's
// identifier (a macOS bundle identifier, or on Linux a desktop-file id or WM_CLASS
// value) and by the accessibility labels of the focused element.
namespace tovik::Terminals {

struct App {
    QString name;
    QStringList macBundleIDs;
    QStringList linuxIDs; // desktop-file ids and WM_CLASS names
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
bool isTerminal(const std::optional<QString>& bundleID, const QList<std::optional<QString>>& focusedLabels);

} // namespace tovik::Terminals
