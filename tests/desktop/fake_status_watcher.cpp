#include "fake_status_watcher.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace tovik::desktop {

namespace {
const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString defaultItemPath = QStringLiteral("/StatusNotifierItem");
} // namespace

QStringList StatusWatcherObject::registeredStatusNotifierItems() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

void StatusWatcherObject::RegisterStatusNotifierItem(const QString& service)
{
    // A path names an object of the caller's; a bus name has the item at the usual path.
    const QString item = service.startsWith(u'/') ? message().service() + service : service + defaultItemPath;
    {
        std::lock_guard lock(m_mutex);
        if (!m_items.contains(item))
            m_items.append(item);
    }
    Q_EMIT StatusNotifierItemRegistered(item);
}

void StatusWatcherObject::RegisterStatusNotifierHost(const QString&)
{
    Q_EMIT StatusNotifierHostRegistered();
}

FakeStatusWatcher::FakeStatusWatcher()
    : m_object(new StatusWatcherObject)
    , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tovik-fake-status-watcher")))
{
    // Registered before it moves, so that what the bus side makes for it moves along.
    m_running = m_connection.isConnected()
        && m_connection.registerObject(watcherPath, m_object,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    m_object->moveToThread(&m_thread);
    m_thread.start();
    m_running = m_running && m_connection.registerService(watcherName);
}

FakeStatusWatcher::~FakeStatusWatcher()
{
    m_connection.unregisterService(watcherName);
    m_connection.unregisterObject(watcherPath);
    m_thread.quit();
    m_thread.wait();
    delete m_object;
    QDBusConnection::disconnectFromBus(QStringLiteral("tovik-fake-status-watcher"));
}

} // namespace tovik::desktop
