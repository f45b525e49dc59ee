#pragma once

#include <QList>
#include <QString>
#include <optional>

// The few core services the inserter, the screen reader and the probe use, in one place.
namespace tovik::insertion {

QString programBundleID();
bool contextAwarenessSetting();
QString supportDirectory();

bool isTerminalApp(const std::optional<QString>& bundleID);
bool hasTerminalPanel(const std::optional<QString>& bundleID);
bool labelsTerminal(const QList<std::optional<QString>>& labels);

} // namespace tovik::insertion
