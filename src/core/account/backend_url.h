#pragma once

#include <QString>
#include <QUrl>

#include "core/settings/setting_keys.h"

// Where the hosted backend lives and the key that identifies the app to it. The address is
// a setting, so that development and tests can point it at a local server.
namespace tovik::ServerSession {

// The settings key that may point the backend elsewhere.
inline const QString& baseURLKey = SettingKeys::backendBaseURL;

// The backend's base URL: the setting when it holds an absolute https URL (or an http URL
// of this machine, for local servers), else the built-in one. A setting that would send
// the session in the clear to another host is refused and logged.
QUrl baseURL();
// baseURL with "functions/v1/" and the name appended as path components.
QUrl functionURL(const QString& name);
// The backend project's publishable client key, a setting of the build.
QString publishableKey();

} // namespace tovik::ServerSession
