#include "platform/linux/desktop_notifications.h"

#include "core/brand/brand.h"
#include "core/log/log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

namespace tovik::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

DesktopNotifications::DesktopNotifications(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
}

void DesktopNotifications::notify(const QString& title, const QString& detail, double seconds)
{
    const QDBusConnection bus = m_connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connectionName);
    Log::info(QStringLiteral("Notice: ") + title);
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    // The body is markup to most servers: our text is shown as written.
    message << Brand::name() << m_lastId << QString() << title << detail.toHtmlEscaped() << QStringList()
            << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}} << int(seconds * 1000);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            Log::info(QStringLiteral("Notice not shown by the desktop: ") + reply.error().message());
            return;
        }
        m_lastId = reply.value();
    });
}

} // namespace tovik::platform
