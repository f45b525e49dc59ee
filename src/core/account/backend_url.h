#pragma once

#include <QString>
#include <QUrl>

#include "core/settings/setting_keys.h"

// Where the hosted backend lives. Its address is a setting, so that development and tests
// can point it at a local server.
namespace tovik::ServerSession {

// The settings key that may point the backend elsewhere.
inline const QString& baseURLKey = SettingKeys::backendBaseURL;

// The backend's base URL: the setting when it holds an absolute URL, else the built-in one.
QUrl baseURL();
// baseURL with "functions/v1/" and the name appended as path components.
QUrl functionURL(const QString& name);

} // namespace tovik::ServerSession
