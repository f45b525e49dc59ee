#include "core/model_hub/hub_files.h"

#include "core/model_hub/hub_download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tovik::hub {

namespace {

constexpr auto lockPoll = std::chrono::milliseconds(100);

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

void throwFileError(int error, const QString& path)
{
    if (error == ENOSPC || error == EDQUOT)
        throw HubError(HubError::Kind::diskFull,
                       QStringLiteral("The disk is full: the model could not be saved in %1. Free some space and try again.")
                           .arg(QFileInfo(path).absolutePath()));
    throw HubError(HubError::Kind::damaged, QStringLiteral("The model could not be saved as %1: %2.")
                                                .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throwFileError(QFileInfo(path).exists() ? ENOTDIR : EACCES, path);
}

BlobLock::BlobLock(const QString& lockFile, const CancelToken& cancel)
{
    makeFolder(QFileInfo(lockFile).absolutePath());
    m_fd = ::open(nativePath(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throwFileError(errno, lockFile);
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(m_fd);
            throwFileError(error, lockFile);
        }
        if (cancel.isCancelled()) {
            ::close(m_fd);
            throw HubError(HubError::Kind::cancelled, QStringLiteral("The download was cancelled."));
        }
        std::this_thread::sleep_for(lockPoll);
    }
}

BlobLock::~BlobLock()
{
    ::close(m_fd); // lets go of the lock; the file stays, as the hub's client leaves it
}

std::optional<qint64> freeBytes(const QString& folder)
{
    struct statvfs info {};
    if (::statvfs(nativePath(folder).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

void linkSnapshot(const QString& repoFolder, const QString& commit, const QString& file, const QString& etag)
{
    const QString pointer = repoFolder + QStringLiteral("/snapshots/") + commit + u'/' + file;
    makeFolder(QFileInfo(pointer).absolutePath());
    QString target = QStringLiteral("../../blobs/") + etag;
    for (qsizetype depth = file.count(u'/'); depth > 0; --depth)
        target.prepend(QStringLiteral("../"));
    // Made beside it and renamed over it, so that a download running at once in another
    // process never finds the name taken or missing.
    const QString made = pointer + QStringLiteral(".link-") + QString::number(QRandomGenerator::global()->generate64(), 16);
    if (::symlink(nativePath(target).constData(), nativePath(made).constData()) != 0) {
        const int error = errno;
        if (error != EPERM && error != EOPNOTSUPP)
            throwFileError(error, pointer);
        if (!QFile::copy(repoFolder + QStringLiteral("/blobs/") + etag, made))
            throwFileError(EIO, pointer);
    }
    if (::rename(nativePath(made).constData(), nativePath(pointer).constData()) != 0) {
        const int error = errno;
        ::unlink(nativePath(made).constData());
        throwFileError(error, pointer);
    }
}

void writeRef(const QString& repoFolder, const QString& revision, const QString& commit)
{
    const QString path = repoFolder + QStringLiteral("/refs/") + revision;
    makeFolder(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(commit.toLatin1()) != commit.size() || !file.commit())
        throwFileError(EIO, path);
}

} // namespace tovik::hub
