#include "core/settings/settings_aside.h"

#include "core/log/log.h"
#include "core/settings/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <mutex>

namespace tovik::SettingsAside {

namespace {

std::mutex& keptMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, QStringList>& kept()
{
    static std::map<QString, QStringList> copies;
    return copies;
}

QString prefixOf(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".unreadable-");
}

// A copy of these bytes made by an earlier run (or earlier in this one).
std::optional<QString> existingCopy(const QString& path, const QByteArray& bytes)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& name : folder.entryList({prefixOf(path) + u'*'}, QDir::Files, QDir::Name)) {
        const QString candidate = folder.filePath(name);
        if (QFileInfo(candidate).size() != bytes.size())
            continue;
        if (const auto contents = SettingsFile::read(candidate); contents && contents->bytes == bytes)
            return candidate;
    }
    return std::nullopt;
}

QString freeName(const QString& path)
{
    const QString stem = QFileInfo(path).absoluteDir().filePath(
        prefixOf(path) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString candidate = stem;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = stem + u'-' + QString::number(n);
    return candidate;
}

// Whether two regular files hold the same bytes, read a piece at a time.
bool sameBytes(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    return true;
}

// Copies the regular file at path to a new private file, a piece at a time.
bool copyPrivately(const QString& path, const QString& target)
{
    QFile from(path);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile to;
    bool ok = from.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && to.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle);
    while (ok && !from.atEnd()) {
        const QByteArray piece = from.read(1 << 20);
        ok = !piece.isEmpty() && to.write(piece) == piece.size();
    }
    if (!to.isOpen())
        ::close(fd);
    to.close();
    if (!ok)
        QFile::remove(target);
    return ok;
}

void remember(const QString& path, const QString& copy)
{
    QStringList& copies = kept()[path];
    if (!copies.contains(copy))
        copies.append(copy);
}

} // namespace

std::optional<QString> keepUnread(const QString& path)
{
    std::lock_guard lock(keptMutex());
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    std::optional<QString> copy;
    if (S_ISREG(info.st_mode)) {
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const QString& name : folder.entryList({prefixOf(path) + u'*'}, QDir::Files, QDir::Name))
            if (sameBytes(path, folder.filePath(name)))
                copy = folder.filePath(name);
        if (!copy) {
            const QString candidate = freeName(path);
            if (!copyPrivately(path, candidate)) {
                Log::error(QStringLiteral("Settings: cannot keep a copy of %1").arg(path));
                return std::nullopt;
            }
            copy = candidate;
        }
    } else {
        const QString candidate = freeName(path);
        if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(candidate).constData()) != 0) {
            Log::error(QStringLiteral("Settings: cannot move %1 aside").arg(path));
            return std::nullopt;
        }
        copy = candidate;
    }
    remember(path, *copy);
    return copy;
}

std::optional<QString> keep(const QString& path, const QByteArray& bytes)
{
    std::lock_guard lock(keptMutex());
    std::optional<QString> copy = existingCopy(path, bytes);
    if (!copy) {
        const QString candidate = freeName(path);
        if (!SettingsFile::replace(candidate, bytes))
            return std::nullopt;
        copy = candidate;
    }
    remember(path, *copy);
    return copy;
}

QStringList copiesOf(const QString& path)
{
    std::lock_guard lock(keptMutex());
    const auto found = kept().find(path);
    return found == kept().end() ? QStringList() : found->second;
}

} // namespace tovik::SettingsAside
