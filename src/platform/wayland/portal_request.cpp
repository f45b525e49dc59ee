#include "platform/wayland/portal_request.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <atomic>

namespace tovik::platform::Portal {

namespace {

const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

// One request in flight: it listens on the Request path, then on the path the call names
// (an older portal may pick its own), and answers once.
class Pending final : public QObject {
    Q_OBJECT
public:
    Pending(QDBusConnection bus, QObject* context, Done done)
        : m_bus(std::move(bus)), m_context(context), m_done(std::move(done))
    {
    }

    bool listen(const QString& path)
    {
        if (path == m_path)
            return true;
        if (!m_path.isEmpty())
            m_bus.disconnect(service, m_path, request, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
        m_path = path;
        return m_bus.connect(service, m_path, request, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
    }

    void finish(uint code, const QVariantMap& results)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_bus.disconnect(service, m_path, request, QStringLiteral("Response"), this, SLOT(response(uint, QVariantMap)));
        if (m_context && m_done)
            m_done(code, results);
        deleteLater();
    }

public Q_SLOTS:
    void response(uint code, const QVariantMap& results) { finish(code, results); }

private:
    QDBusConnection m_bus;
    QPointer<QObject> m_context;
    Done m_done;
    QString m_path;
    bool m_finished = false;
};

} // namespace

QString senderPart(const QDBusConnection& bus)
{
    QString name = bus.baseService();
    if (name.startsWith(u':'))
        name.remove(0, 1);
    return name.replace(u'.', u'_');
}

QString requestPath(const QDBusConnection& bus, const QString& token)
{
    return path + QStringLiteral("/request/") + senderPart(bus) + u'/' + token;
}

QString sessionPath(const QDBusConnection& bus, const QString& token)
{
    return path + QStringLiteral("/session/") + senderPart(bus) + u'/' + token;
}

QString newToken()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tovik%1").arg(++next);
}

QVariant property(const QDBusConnection& bus, const QString& interface, const QString& name, int timeoutMs)
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << interface << name;
    // The portal is started on demand by the bus (it may not run yet this early in a login);
    // the timeout bounds what that costs the program's start.
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

uint interfaceVersion(const QDBusConnection& bus, const QString& interface, int timeoutMs)
{
    const QVariant version = property(bus, interface, QStringLiteral("version"), timeoutMs);
    return version.isValid() ? version.toUInt() : 0;
}

QString sessionHandleOf(const QVariantMap& results)
{
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

void call(const QDBusConnection& bus, const QString& interface, const QString& method, const QList<QVariant>& arguments,
          QVariantMap options, QObject* context, Done done)
{
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    auto* pending = new Pending(bus, context, std::move(done));
    pending->listen(requestPath(bus, token));

    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    QList<QVariant> all = arguments;
    all.append(options);
    message.setArguments(all);
    // A consent dialog can stay up as long as the user likes; only the call's own reply is bounded.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, pending, [pending, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            pending->finish(failed, {{QStringLiteral("error"), reply.error().message()}});
            return;
        }
        pending->listen(reply.value().path());
    });
}

} // namespace tovik::platform::Portal

#include "portal_request.moc"
