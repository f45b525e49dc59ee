#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace tovik::platform {

// The desktop portal's calling convention: a method that may ask the user returns at once, and
// its outcome comes later as a Response signal on a Request object whose path the caller can
// know beforehand from its own bus name and the handle_token it passes. We listen there before
// calling, so a quick answer is not missed.
namespace Portal {

inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString globalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
inline const QString request = QStringLiteral("org.freedesktop.portal.Request");
inline const QString session = QStringLiteral("org.freedesktop.portal.Session");

// The Response codes: granted, cancelled by the user, ended another way.
inline constexpr uint granted = 0;
inline constexpr uint cancelled = 1;
inline constexpr uint failed = 2;

// ":1.42" becomes "1_42", as the Request and Session paths spell the caller.
QString senderPart(const QDBusConnection& bus);
QString requestPath(const QDBusConnection& bus, const QString& token);
QString sessionPath(const QDBusConnection& bus, const QString& token);
// A token no other request of this process uses.
QString newToken();

// The interface's "version" property, 0 where the portal does not offer it (or there is none).
uint interfaceVersion(const QDBusConnection& bus, const QString& interface, int timeoutMs = 1500);
// Any other property of the portal's interfaces (RemoteDesktop's AvailableDeviceTypes).
QVariant property(const QDBusConnection& bus, const QString& interface, const QString& name, int timeoutMs = 1500);

// A session handle from a Response's results: a string by the interface's letter, an object path by some portals.
QString sessionHandleOf(const QVariantMap& results);

using Done = std::function<void(uint response, const QVariantMap& results)>;

// Calls `method` with `arguments` followed by `options` (to which the handle_token is added)
// and hands the Response to `done`, once, on `context`'s thread. A call the portal refuses
// outright answers `failed` with the error's text under "error".
void call(const QDBusConnection& bus, const QString& interface, const QString& method, const QList<QVariant>& arguments,
          QVariantMap options, QObject* context, Done done);

} // namespace Portal

} // namespace tovik::platform
