#include "core/bounded_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tovik::BoundedFile {

namespace {

// Why the open file breaks the rules; empty when it keeps them.
QString refusal(const struct stat& info, const Rules& rules)
{
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("it is not a regular file");
    if (rules.ownedByUser && info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if (rules.closedToOthers && (info.st_mode & 022) != 0)
        return QStringLiteral("others may write to it");
    if (info.st_size > rules.maxBytes)
        return largerThan(rules.maxBytes);
    return {};
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString largerThan(qint64 maxBytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (maxBytes >= megabyte)
        return QStringLiteral("it is larger than %1 MB").arg(maxBytes / megabyte);
    return QStringLiteral("it is larger than %1 KB").arg(maxBytes / 1024);
}

Result read(const QString& path, const Rules& rules)
{
    Result result;
    // Non-blocking, so that a FIFO at the path cannot hold the open up.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (rules.followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        if (errno == ENOENT) {
            result.outcome = Outcome::missing;
        } else if (errno == ELOOP && !rules.followLinks) {
            result.outcome = Outcome::refused;
            result.why = QStringLiteral("it is a link");
        } else {
            result.why = systemError();
        }
        return result;
    }
    if (::fstat(fd, &result.info) != 0) {
        result.why = systemError();
        ::close(fd);
        return result;
    }
    result.why = refusal(result.info, rules);
    if (!result.why.isEmpty()) {
        result.outcome = Outcome::refused;
        ::close(fd);
        return result;
    }
    result.bytes.reserve(qsizetype(result.info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.bytes.clear();
            result.why = systemError();
            break;
        }
        if (got == 0) {
            result.outcome = Outcome::read;
            break;
        }
        result.bytes.append(buffer, got);
        // A file that grows while it is read is bounded all the same.
        if (result.bytes.size() > rules.maxBytes) {
            result.bytes = QByteArray();
            result.outcome = Outcome::refused;
            result.why = largerThan(rules.maxBytes);
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace tovik::BoundedFile
