// A desktop portal's answers, as they come off the bus: one D-Bus message in wire form (the
// seeds are portal signals captured on a KDE desktop). It reaches the bus library through a
// private server, as the portal's would, and every answer delivered is read the way Tovik reads
// one: the session handle, the shortcut list, the devices and the restore token.
#include "fuzz_support.h"

#include "platform/wayland/portal_replies.h"
#include "platform/wayland/portal_request.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QElapsedTimer>
#include <QObject>

#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString sentinelInterface = QStringLiteral("tovik.fuzz.Sentinel");

// A signal with no body and only the header fields the bus needs, little-endian.
QByteArray sentinelMessage()
{
    QByteArray fields;
    const auto align = [&fields](int to) {
        while (fields.size() % to)
            fields.append('\0');
    };
    const auto field = [&](char code, char type, const QByteArray& text) {
        align(8);
        fields.append(code).append('\1').append(type).append('\0');
        const quint32 length = quint32(text.size());
        fields.append(reinterpret_cast<const char*>(&length), 4).append(text).append('\0');
    };
    field(1, 'o', "/");
    field(2, 's', sentinelInterface.toLatin1());
    field(3, 's', "Done");
    QByteArray message("l\4\0\1", 4);
    const quint32 body = 0, serial = 0x7fffffff, length = quint32(fields.size());
    message.append(reinterpret_cast<const char*>(&body), 4).append(reinterpret_cast<const char*>(&serial), 4);
    message.append(reinterpret_cast<const char*>(&length), 4).append(fields);
    while (message.size() % 8)
        message.append('\0');
    return message;
}

// The input cut or padded with zeros to the length its fixed header gives, so that the
// sentinel after it is read as a message of its own, not as the rest of this one. None where
// that length is beyond any answer: the bus library would only wait for the rest.
std::optional<QByteArray> framed(QByteArray message)
{
    if (message.size() < 16)
        message.append(QByteArray(16 - message.size(), '\0'));
    const bool little = message[0] == 'l';
    const auto card = [&](int at) {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value |= quint32(quint8(message[at + i])) << (8 * (little ? i : 3 - i));
        return qint64(value);
    };
    const qint64 total = 16 + ((card(12) + 7) / 8) * 8 + card(4);
    if (total > (1 << 20))
        return std::nullopt;
    if (message.size() > total)
        message.truncate(qsizetype(total));
    else
        message.append(QByteArray(qsizetype(total) - message.size(), '\0'));
    return message;
}

class Loopback final : public QObject {
    Q_OBJECT
public:
    Loopback()
    {
        tovik::fuzz::usePrivateHome();
        m_socket = qEnvironmentVariable("HOME") + QStringLiteral("/portal-bus");
        ::unlink(m_socket.toLocal8Bit().constData());
        m_server = std::make_unique<QDBusServer>(QStringLiteral("unix:path=") + m_socket);
        tovik::fuzz::require(m_server->isConnected());
        tovik::platform::Portal::registerShortcutTypes();
        connect(m_server.get(), &QDBusServer::newConnection, this, [this](QDBusConnection peer) {
            m_peer = peer;
            const QString any;
            peer.connect(any, any, tovik::platform::Portal::request, QStringLiteral("Response"), this,
                         SLOT(response(uint, QVariantMap)));
            peer.connect(any, any, sentinelInterface, QStringLiteral("Done"), this, SLOT(done()));
        });
    }

    // Sends `message` and the sentinel after it; returns once the sentinel came or the bus
    // library dropped the peer for what it sent.
    int answers() const { return m_answers; }

    void deliver(const QByteArray& input)
    {
        const std::optional<QByteArray> message = framed(input);
        if (!message)
            return;
        const int fd = open();
        if (fd < 0)
            return;
        m_done = false;
        QElapsedTimer clock;
        clock.start();
        while (!m_peer && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (m_peer) {
            const QByteArray both = *message + sentinelMessage();
            if (::send(fd, both.constData(), size_t(both.size()), MSG_NOSIGNAL) == both.size())
                while (!m_done && clock.elapsed() < 2000 && !closedByPeer(fd))
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QDBusConnection::disconnectFromPeer(m_peer->name());
            m_peer.reset();
        }
        ::close(fd);
    }

public Q_SLOTS:
    void response(uint code, const QVariantMap& results)
    {
        using namespace tovik::platform::Portal;
        (void)code;
        ++m_answers;
        (void)sessionHandleOf(results);
        for (const Shortcut& shortcut : shortcutsOf(results))
            (void)shortcut.properties.value(QStringLiteral("trigger_description")).toString();
        (void)results.value(QStringLiteral("devices")).toUInt();
        (void)results.value(QStringLiteral("restore_token")).toString();
        (void)results.value(QStringLiteral("error")).toString();
    }
    void done() { m_done = true; }

private:
    // A connection through the bus's own handshake, as the portal's bus would make it.
    int open()
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = m_socket.toLocal8Bit();
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
        char answer[256];
        QByteArray got;
        const bool ok = ::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size() && [&] {
            QElapsedTimer clock;
            clock.start();
            while (!got.contains("\r\n") && clock.elapsed() < 2000) {
                // The server answers from the bus library's thread once the event loop lets it.
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 5) > 0) {
                    const ssize_t n = ::read(fd, answer, sizeof answer);
                    if (n <= 0)
                        return false;
                    got.append(answer, n);
                }
            }
            return got.startsWith("OK ");
        }() && ::send(fd, "BEGIN\r\n", 7, MSG_NOSIGNAL) == 7;
        if (!ok) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    static bool closedByPeer(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return false;
        char byte;
        return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    }

    QString m_socket;
    std::unique_ptr<QDBusServer> m_server;
    std::optional<QDBusConnection> m_peer;
    bool m_done = false;
    int m_answers = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "portal_replies_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Loopback loopback;
    loopback.deliver(tovik::fuzz::bytes(data, size));
    if (qEnvironmentVariableIsSet("TOVIK_FUZZ_VERBOSE"))
        qInfo("answers read: %d", loopback.answers());
    return 0;
}

#include "portal_replies_fuzz.moc"
