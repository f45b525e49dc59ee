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

#include <utility>

namespace tovik::platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

QDBusConnection busNamed(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

DesktopNotifications::DesktopNotifications(QString connectionName)
    : m_connectionName(std::move(connectionName))
{
    const QDBusConnection connection = busNamed(m_connectionName);
    if (!connection.isConnected())
        return;
    auto* watcher = new QDBusPendingCallWatcher(
        connection.asyncCall(QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError())
            return;
        m_persists = reply.value().contains(QStringLiteral("persistence"));
        Log::info(QStringLiteral("Desktop notifications: the server offers ") + reply.value().join(QStringLiteral(", "))
                  + (*m_persists ? QStringLiteral("; a dictation's state is sent as transient") : QString()));
    });
}

void DesktopNotifications::notify(const QString& title, const QString& detail, double seconds, Kind kind)
{
    Log::info(QStringLiteral("Notice: ") + title);
    const Notice notice{title, detail, seconds, kind};
    if (m_waiting) {
        m_next = notice;
        m_closeNext = false;
        return;
    }
    send(notice);
}

void DesktopNotifications::close()
{
    if (m_waiting) {
        m_next.reset();
        m_closeNext = true;
        return;
    }
    const QDBusConnection connection = busNamed(m_connectionName);
    if (m_lastId == 0 || !connection.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("CloseNotification"));
    message << m_lastId;
    connection.asyncCall(message);
    m_lastId = 0;
}

void DesktopNotifications::send(const Notice& notice)
{
    const QDBusConnection connection = busNamed(m_connectionName);
    if (!connection.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))}};
    if (notice.kind == Kind::transient && m_persists.value_or(true))
        hints.insert(QStringLiteral("transient"), true);
    // The body is markup to most servers: our text is shown as written.
    message << Brand::name() << m_lastId << QString() << notice.title << notice.detail.toHtmlEscaped() << QStringList() << hints
            << int(notice.seconds * 1000);
    m_waiting = true;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            Log::info(QStringLiteral("Notice not shown by the desktop: ") + reply.error().message());
        else
            m_lastId = reply.value();
        answered();
    });
}

void DesktopNotifications::answered()
{
    m_waiting = false;
    if (std::exchange(m_closeNext, false))
        close();
    else if (auto next = std::exchange(m_next, std::nullopt))
        send(*next);
}

} // namespace tovik::platform
