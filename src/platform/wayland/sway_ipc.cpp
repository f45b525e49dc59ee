#include "platform/wayland/sway_ipc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <utility>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tovik::platform::SwayIpc {

namespace {
const QByteArray magic = QByteArrayLiteral("i3-ipc");
} // namespace

QByteArray frame(quint32 type, const QByteArray& payload)
{
    QByteArray bytes = magic;
    const quint32 length = quint32(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    bytes.append(payload);
    return bytes;
}

QList<Message> takeMessages(QByteArray& buffer, bool& broken)
{
    QList<Message> messages;
    qsizetype at = 0;
    broken = false;
    while (buffer.size() - at >= headerSize) {
        if (std::memcmp(buffer.constData() + at, magic.constData(), size_t(magic.size())) != 0) {
            broken = true;
            break;
        }
        quint32 length = 0;
        quint32 type = 0;
        std::memcpy(&length, buffer.constData() + at + 6, 4);
        std::memcpy(&type, buffer.constData() + at + 10, 4);
        if (length > maxPayload) {
            broken = true;
            break;
        }
        if (buffer.size() - at - headerSize < qsizetype(length))
            break;
        messages.append({type, buffer.mid(at + headerSize, length)});
        at += headerSize + length;
    }
    buffer.remove(0, at);
    return messages;
}

std::optional<QString> nopWordOfBinding(const QByteArray& payload)
{
    const QJsonObject event = QJsonDocument::fromJson(payload).object();
    if (event.value(QStringLiteral("change")).toString() != u"run")
        return std::nullopt;
    const QString command = event.value(QStringLiteral("binding")).toObject().value(QStringLiteral("command")).toString().trimmed();
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    if (words.size() != 2 || words.first() != u"nop")
        return std::nullopt;
    return words.last();
}

bool commandsSucceeded(const QByteArray& reply)
{
    const QJsonArray results = QJsonDocument::fromJson(reply).array();
    if (results.isEmpty())
        return false;
    for (const QJsonValue& result : results)
        if (!result.toObject().value(QStringLiteral("success")).toBool())
            return false;
    return true;
}

bool runCommands(const QString& socketPath, const QStringList& commands)
{
    auto ipc = Connection::open(socketPath);
    if (!ipc)
        return false;
    const auto reply = ipc->request(runCommand, commands.join(QStringLiteral("; ")).toUtf8());
    return reply && commandsSucceeded(*reply);
}

std::optional<Connection> Connection::open(const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.isEmpty() || path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return Connection(fd);
}

Connection::Connection(Connection&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_buffer(std::move(other.m_buffer))
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

Connection::~Connection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Connection::send(quint32 type, const QByteArray& payload)
{
    if (m_fd < 0)
        return false;
    const QByteArray bytes = frame(type, payload);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

std::optional<QByteArray> Connection::request(quint32 type, const QByteArray& payload, int timeoutMs)
{
    if (!send(type, payload))
        return std::nullopt;
    for (;;) {
        bool broken = false;
        // Events do not arrive here: this connection never subscribes.
        const QList<Message> messages = takeMessages(m_buffer, broken);
        if (broken)
            return std::nullopt;
        if (!messages.isEmpty())
            return messages.first().payload;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        char chunk[16384];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        m_buffer.append(chunk, n);
    }
}

QList<Message> Connection::readAvailable(bool& broken)
{
    broken = false;
    char chunk[16384];
    for (;;) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            break;
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n <= 0) {
            broken = true;
            break;
        }
        m_buffer.append(chunk, n);
    }
    bool bad = false;
    QList<Message> messages = takeMessages(m_buffer, bad);
    broken = broken || bad;
    return messages;
}

} // namespace tovik::platform::SwayIpc
