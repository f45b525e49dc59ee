#include "fake_kglobalaccel.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QMutexLocker>

namespace tovik::testing {

namespace {

const QString serviceName = QStringLiteral("org.kde.kglobalaccel");
const QString connectionName = QStringLiteral("fake-kglobalaccel");
const QString accelInterface = QStringLiteral("org.kde.KGlobalAccel");
const QString componentInterface = QStringLiteral("org.kde.kglobalaccel.Component");
constexpr uint noAutoloading = 4;
constexpr uint isDefault = 1;

template <typename T>
T castOf(const QVariant& value)
{
    return value.canConvert<QDBusArgument>() ? qdbus_cast<T>(value.value<QDBusArgument>()) : value.value<T>();
}

// A copy of its own, shared with nothing: the service's thread appends to its lists in place
// once no copy shares them, and tells by a relaxed read of the count, which orders nothing.
template <typename List>
List copied(const List& list)
{
    return List(list.cbegin(), list.cend());
}

} // namespace

class FakeKGlobalAccel::Object final : public QDBusVirtualObject {
public:
    explicit Object(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        QMutexLocker lock(&mutex);
        if (message.path() != QStringLiteral("/kglobalaccel") || message.interface() != accelInterface)
            return false;
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        const QStringList actionId = castOf<QStringList>(args.value(0));
        if (member == QStringLiteral("doRegister")) {
            registered.append(actionId.join(u'/'));
            m_bus.send(message.createReply());
        } else if (member == QStringLiteral("setShortcut")) {
            const QList<int> keys = castOf<QList<int>>(args.value(1));
            const uint flags = args.value(2).toUInt();
            calls.append({actionId, keys, flags});
            QList<int> given;
            if (flags == isDefault)
                given = keys;
            else if (!behaviour.kept.isEmpty() && !(flags & noAutoloading))
                given = behaviour.kept;
            else
                for (const int key : keys)
                    given.append(behaviour.heldByOthers.contains(key) ? 0 : key);
            m_bus.send(message.createReply(QVariant::fromValue(given)));
        } else if (member == QStringLiteral("getComponent")) {
            const QString path = QStringLiteral("/component/") + args.value(0).toString();
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        } else if (member == QStringLiteral("setInactive")) {
            inactive.append(actionId.join(u'/'));
            m_bus.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    void emitShortcut(const QString& component, const QString& action, bool down)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/component/") + component, componentInterface,
                                                         down ? QStringLiteral("globalShortcutPressed") : QStringLiteral("globalShortcutReleased"));
        signal << component << action << qlonglong(0);
        m_bus.send(signal);
    }

    QMutex mutex;
    Behaviour behaviour;
    QStringList registered, inactive;
    QList<Call> calls;

private:
    QDBusConnection m_bus;
};

FakeKGlobalAccel::FakeKGlobalAccel(const TestBus& bus)
    : m_thread(std::make_unique<QThread>())
{
    QDBusConnection connection = bus.connect(connectionName);
    m_object = new Object(connection);
    connection.registerVirtualObject(QStringLiteral("/kglobalaccel"), m_object, QDBusConnection::SingleNode);
    m_thread->start();
    m_object->moveToThread(m_thread.get());
    connection.registerService(serviceName);
}

FakeKGlobalAccel::~FakeKGlobalAccel()
{
    QDBusConnection connection(connectionName);
    connection.unregisterService(serviceName);
    connection.unregisterObject(QStringLiteral("/kglobalaccel"));
    m_thread->quit();
    m_thread->wait();
    // The thread's last answers ran under the object's lock: taking it orders them before the
    // delete for the race checker too, which does not see the hand-over inside QThread::wait.
    { QMutexLocker lock(&m_object->mutex); }
    delete m_object;
    QDBusConnection::disconnectFromBus(connectionName);
}

bool FakeKGlobalAccel::isUp() const
{
    return QDBusConnection(connectionName).interface()->isServiceRegistered(serviceName);
}

void FakeKGlobalAccel::setBehaviour(const Behaviour& behaviour)
{
    QMutexLocker lock(&m_object->mutex);
    m_object->behaviour = behaviour;
}

void FakeKGlobalAccel::press(const QString& component, const QString& action, bool down)
{
    m_object->emitShortcut(component, action, down);
}

QStringList FakeKGlobalAccel::registered() const
{
    QMutexLocker lock(&m_object->mutex);
    return copied(m_object->registered);
}

QList<FakeKGlobalAccel::Call> FakeKGlobalAccel::setShortcutCalls() const
{
    QMutexLocker lock(&m_object->mutex);
    return copied(m_object->calls);
}

QStringList FakeKGlobalAccel::inactive() const
{
    QMutexLocker lock(&m_object->mutex);
    return copied(m_object->inactive);
}

} // namespace tovik::testing
