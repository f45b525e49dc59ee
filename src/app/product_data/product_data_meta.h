#pragma once

#include <QMap>
#include <QString>
#include <optional>

// What each upload says about this installation, and the settings snapshot a day's tally
// keeps.
namespace tovik::ProductDataMeta {

// "1.4.2 (57)"; "dev" without a version; no parentheses without a build number.
QString appVersion(const std::optional<QString>& version, const std::optional<QString>& build);
// The system's name and its version cut to major.minor: "debian 12", "ubuntu 24.04".
QString osVersion(const QString& productType, const QString& productVersion);

// "install_id", "mode", "app_version", "os", "locale", read now.
QMap<QString, QString> meta();
// The settings a day's tally keeps, read now.
QMap<QString, QString> settingsSnapshot();

} // namespace tovik::ProductDataMeta
