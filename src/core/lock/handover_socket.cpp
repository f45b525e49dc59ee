#include "core/lock/handover_socket.h"

#include "core/brand/brand.h"
#include "core/brand/user_folders.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tovik {

namespace {

constexpr qsizetype maxLine = 4096;

bool fillAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

bool peerIs(int fd, uid_t uid)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == uid;
}

} // namespace

HandoverServer::HandoverServer(QString path, std::function<void(const QString&)> onMessage, uid_t allowed)
    : m_path(std::move(path))
    , m_onMessage(std::move(onMessage))
    , m_allowed(allowed)
{
    sockaddr_un address;
    if (m_path.isEmpty()) {
        m_error = QStringLiteral("the runtime folder isn't private to this user");
        return;
    }
    if (!fillAddress(m_path, address)) {
        m_error = QStringLiteral("the socket path is too long");
        return;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Only the copy holding the instance lock listens, so a socket left here is stale.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return;
    }
    ::chmod(address.sun_path, 0600);
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HandoverServer::accept);
}

HandoverServer::~HandoverServer()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    ::close(m_fd);
    ::unlink(QFile::encodeName(m_path).constData());
}

void HandoverServer::accept()
{
    for (;;) {
        const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        QByteArray line;
        if (peerIs(client, m_allowed)) {
            // A sender writes one short line and closes; wait a moment for it, never long.
            char buffer[512];
            while (line.size() < maxLine && !line.contains('\n')) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, 500) <= 0)
                    break;
                const ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                line.append(buffer, n);
            }
        }
        ::close(client);
        const qsizetype end = line.indexOf('\n');
        if (end > 0 && m_onMessage)
            m_onMessage(QString::fromUtf8(line.left(end)));
    }
}

namespace Handover {

QString folder()
{
    const QString runtime = UserFolders::runtimeHome();
    const QString path = runtime + QLatin1Char('/') + Brand::name();
    UserFolders::makePrivateFolder(path);
    // Someone else's runtime folder could move ours away and put theirs in its place.
    struct stat parent {};
    if (::lstat(QFile::encodeName(runtime).constData(), &parent) != 0 || !S_ISDIR(parent.st_mode)
        || (parent.st_uid != ::getuid() && parent.st_uid != 0) || ((parent.st_mode & 022) != 0 && (parent.st_mode & S_ISVTX) == 0))
        return {};
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    if ((info.st_mode & 077) != 0 && ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        return {};
    return path;
}

QString socketPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/handover.sock");
}

namespace {
// Connects to the copy listening at `path` and, when it is this user's, hands the open
// socket to `use`; false when none listens there or it is someone else's.
bool withListener(const QString& path, const std::function<bool(int fd)>& use)
{
    sockaddr_un address;
    if (path.isEmpty() || !fillAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool done = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && peerIs(fd, ::getuid()))
        done = use(fd);
    ::close(fd);
    return done;
}
} // namespace

bool send(const QString& path, const QString& line)
{
    return withListener(path, [&](int fd) {
        const QByteArray bytes = line.toUtf8().left(maxLine - 1) + '\n';
        return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    });
}

bool listening(const QString& path)
{
    // The connection closes without a line, which the listener drops.
    return withListener(path, [](int) { return true; });
}

} // namespace Handover

} // namespace tovik
