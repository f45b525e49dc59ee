#include "fake_portal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <algorithm>

namespace tovik::testing {

namespace {

const QString portalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString remoteInterface = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// The fake's own a(sa{sv}) entry, marshalled by itself rather than by the code under test.
struct Entry {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Entry& entry)
{
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Entry& entry)
{
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

QVariantMap mapOf(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QString pathOf(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

// ":1.42" as the portal spells it in its object paths.
QString senderPart(const QString& sender)
{
    QString part = sender;
    if (part.startsWith(u':'))
        part.remove(0, 1);
    return part.replace(u'.', u'_');
}

} // namespace

} // namespace tovik::testing

Q_DECLARE_METATYPE(tovik::testing::Entry)

namespace tovik::testing {

TestBus::TestBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    while (m_daemon.waitForReadyRead(5000)) {
        if (m_daemon.canReadLine()) {
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
            return;
        }
    }
}

TestBus::~TestBus()
{
    m_daemon.terminate();
    m_daemon.waitForFinished(3000);
}

QDBusConnection TestBus::connect(const QString& name) const
{
    return QDBusConnection::connectToBus(m_address, name);
}

class FakePortal::Object final : public QDBusVirtualObject {
public:
    explicit Object(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        QMutexLocker lock(&mutex);
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        if (interface == QStringLiteral("org.freedesktop.DBus.Properties") && member == QStringLiteral("Get"))
            return property(message, args.value(0).toString(), args.value(1).toString());
        if (interface == sessionInterface && member == QStringLiteral("Close")) {
            if (message.path() == remoteSession)
                remoteStarted = false;
            m_bus.send(message.createReply());
            return true;
        }
        if ((interface == shortcutsInterface && !behaviour.globalShortcuts) || (interface == remoteInterface && !behaviour.remoteDesktop)) {
            m_bus.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface")));
            return true;
        }
        if (member == QStringLiteral("CreateSession")) {
            const QVariantMap options = mapOf(args.value(0));
            const QString session = portalPath + QStringLiteral("/session/") + senderPart(message.service()) + u'/'
                                    + options.value(QStringLiteral("session_handle_token")).toString();
            (interface == shortcutsInterface ? shortcutsSession : remoteSession) = session;
            respond(message, options, 0, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (interface == shortcutsInterface)
            return shortcuts(message, member, args);
        if (interface == remoteInterface)
            return remote(message, member, args);
        return false;
    }

    bool property(const QDBusMessage& message, const QString& interface, const QString& name)
    {
        QVariant value;
        if (interface == shortcutsInterface && behaviour.globalShortcuts && name == QStringLiteral("version"))
            value = behaviour.globalShortcutsVersion;
        if (interface == remoteInterface && behaviour.remoteDesktop && name == QStringLiteral("version"))
            value = uint(2);
        if (interface == remoteInterface && behaviour.remoteDesktop && name == QStringLiteral("AvailableDeviceTypes"))
            value = uint(7);
        if (!value.isValid()) {
            m_bus.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No such interface")));
            return true;
        }
        m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }

    // The Request object's Response, after the call's reply, as the portal sends it.
    void respond(const QDBusMessage& message, const QVariantMap& options, uint code, const QVariantMap& results)
    {
        const QString request = portalPath + QStringLiteral("/request/") + senderPart(message.service()) + u'/'
                                + options.value(QStringLiteral("handle_token")).toString();
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, requestInterface, QStringLiteral("Response"));
        response << code << results;
        m_bus.send(response);
    }

    QVariant entries() const
    {
        QList<Entry> list;
        for (const FakePortal::Shortcut& shortcut : stored)
            list.append({shortcut.id,
                         {{QStringLiteral("description"), shortcut.description},
                          {QStringLiteral("trigger_description"), QStringLiteral("Press ") + shortcut.preferredTrigger}}});
        return QVariant::fromValue(list);
    }

    bool shortcuts(const QDBusMessage& message, const QString& member, const QList<QVariant>& args)
    {
        if (member == QStringLiteral("ListShortcuts")) {
            respond(message, mapOf(args.value(1)), 0, {{QStringLiteral("shortcuts"), entries()}});
            return true;
        }
        if (member == QStringLiteral("BindShortcuts")) {
            ++binds;
            QList<Entry> asked;
            args.value(1).value<QDBusArgument>() >> asked;
            if (behaviour.bindResponse != 0 || behaviour.bindsNothing) {
                respond(message, mapOf(args.value(3)), behaviour.bindResponse, {});
                return true;
            }
            // The desktop keeps the app's shortcuts from one session to the next.
            for (const Entry& entry : asked) {
                stored.removeIf([&](const FakePortal::Shortcut& s) { return s.id == entry.id; });
                stored.append({entry.id, entry.properties.value(QStringLiteral("description")).toString(),
                               entry.properties.value(QStringLiteral("preferred_trigger")).toString()});
            }
            respond(message, mapOf(args.value(3)), 0, {{QStringLiteral("shortcuts"), entries()}});
            return true;
        }
        if (member == QStringLiteral("ConfigureShortcuts") && behaviour.globalShortcutsVersion >= 2) {
            ++configures;
            m_bus.send(message.createReply());
            return true;
        }
        m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

    bool remote(const QDBusMessage& message, const QString& member, const QList<QVariant>& args)
    {
        if (member == QStringLiteral("SelectDevices")) {
            selectDevices = mapOf(args.value(1));
            tokensSeen.append(selectDevices.value(QStringLiteral("restore_token")).toString());
            respond(message, selectDevices, 0, {});
            return true;
        }
        if (member == QStringLiteral("Start")) {
            const QVariantMap options = mapOf(args.value(2));
            const QString token = selectDevices.value(QStringLiteral("restore_token")).toString();
            // A token is good once: a known one skips the dialog and is spent.
            if (!validTokens.remove(token)) {
                ++dialogs;
                if (behaviour.startResponse != 0) {
                    respond(message, options, behaviour.startResponse, {});
                    return true;
                }
            } else if (behaviour.restoreResponse != 0) {
                respond(message, options, behaviour.restoreResponse, {});
                return true;
            }
            issued = QStringLiteral("restore-%1").arg(++tokenCount);
            validTokens.insert(issued);
            remoteStarted = pathOf(args.value(0)) == remoteSession;
            respond(message, options, 0, {{QStringLiteral("devices"), uint(1)}, {QStringLiteral("restore_token"), issued}});
            return true;
        }
        if (member == QStringLiteral("NotifyKeyboardKeycode") || member == QStringLiteral("NotifyKeyboardKeysym")) {
            if (!remoteStarted || pathOf(args.value(0)) != remoteSession) {
                m_bus.send(message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("session not started")));
                return true;
            }
            keys.append({member == QStringLiteral("NotifyKeyboardKeycode") ? QStringLiteral("keycode") : QStringLiteral("keysym"),
                         args.value(2).toInt(), args.value(3).toUInt() == 1});
            mostKeyCalls = std::max(mostKeyCalls, ++keyCallsWaiting);
            QTimer::singleShot(behaviour.keyAnswerMs, this, [this, reply = message.createReply()] {
                QMutexLocker later(&mutex);
                --keyCallsWaiting;
                m_bus.send(reply);
            });
            return true;
        }
        m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

    void emitShortcut(const QString& id, bool down)
    {
        QMutexLocker lock(&mutex);
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface,
                                                         down ? QStringLiteral("Activated") : QStringLiteral("Deactivated"));
        signal << QVariant::fromValue(QDBusObjectPath(shortcutsSession)) << id << qulonglong(0) << QVariantMap();
        m_bus.send(signal);
    }

    void closeRemote()
    {
        QMutexLocker lock(&mutex);
        remoteStarted = false;
        QDBusMessage signal = QDBusMessage::createSignal(remoteSession, sessionInterface, QStringLiteral("Closed"));
        signal << QVariantMap();
        m_bus.send(signal);
    }

    mutable QMutex mutex;
    Behaviour behaviour;
    QString shortcutsSession, remoteSession;
    QList<FakePortal::Shortcut> stored;
    int binds = 0, configures = 0, dialogs = 0, tokenCount = 0;
    QSet<QString> validTokens;
    QString issued;
    QStringList tokensSeen;
    QVariantMap selectDevices;
    bool remoteStarted = false;
    QList<Key> keys;
    int keyCallsWaiting = 0, mostKeyCalls = 0;

private:
    QDBusConnection m_bus;
};

FakePortal::FakePortal(const TestBus& bus)
    : m_thread(std::make_unique<QThread>())
{
    qDBusRegisterMetaType<Entry>();
    qDBusRegisterMetaType<QList<Entry>>();
    QDBusConnection connection = bus.connect(QStringLiteral("fake-portal"));
    m_object = new Object(connection);
    connection.registerVirtualObject(portalPath, m_object, QDBusConnection::SubPath);
    m_thread->start();
    m_object->moveToThread(m_thread.get());
    connection.registerService(portalName);
}

FakePortal::~FakePortal()
{
    QDBusConnection connection(QStringLiteral("fake-portal"));
    connection.unregisterService(portalName);
    connection.unregisterObject(portalPath, QDBusConnection::UnregisterTree);
    m_thread->quit();
    m_thread->wait();
    // As the shortcut service's fake: the thread's last answers ran under the object's lock.
    { QMutexLocker lock(&m_object->mutex); }
    delete m_object;
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

bool FakePortal::isUp() const
{
    return QDBusConnection(QStringLiteral("fake-portal")).interface()->isServiceRegistered(portalName);
}

void FakePortal::setBehaviour(const Behaviour& behaviour)
{
    QMutexLocker lock(&m_object->mutex);
    m_object->behaviour = behaviour;
}

void FakePortal::press(const QString& id, bool down)
{
    m_object->emitShortcut(id, down);
}

void FakePortal::closeRemoteDesktop()
{
    m_object->closeRemote();
}

#define FAKE_READ(expression)                                                                                                    \
    QMutexLocker lock(&m_object->mutex);                                                                                         \
    return expression

int FakePortal::bindCalls() const { FAKE_READ(m_object->binds); }
int FakePortal::configureCalls() const { FAKE_READ(m_object->configures); }
QList<FakePortal::Shortcut> FakePortal::bound() const { FAKE_READ(m_object->stored); }
int FakePortal::consentDialogs() const { FAKE_READ(m_object->dialogs); }
QStringList FakePortal::restoreTokensSeen() const { FAKE_READ(m_object->tokensSeen); }
QString FakePortal::lastIssuedToken() const { FAKE_READ(m_object->issued); }
QVariantMap FakePortal::lastSelectDevices() const { FAKE_READ(m_object->selectDevices); }
QList<FakePortal::Key> FakePortal::keys() const { FAKE_READ(m_object->keys); }
int FakePortal::mostKeyCallsAtOnce() const { FAKE_READ(m_object->mostKeyCalls); }

void FakePortal::clearKeys()
{
    QMutexLocker lock(&m_object->mutex);
    m_object->keys.clear();
    m_object->mostKeyCalls = 0;
}

} // namespace tovik::testing
