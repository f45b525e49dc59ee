#include "core/update/swap.h"

#include "core/error.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tovik::AppUpdate {

namespace {

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

SwapCalls SwapCalls::system()
{
    return {[](const QString& a, const QString& b) {
                return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(), RENAME_EXCHANGE) == 0 ? 0 : errno;
            },
            [](const QString& from, const QString& to) {
                return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
            }};
}

bool exchangeUnsupported(int error)
{
    // Older kernels lack the call; some file systems (and overlays) refuse the flag.
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

std::optional<QString> replaceBlocker(const QString& bundle)
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(bundle).constData(), &info) == 0 && (info.f_flag & ST_RDONLY))
        return QStringLiteral("it's running from a read-only disk");
    const QString folder = folderOf(bundle);
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0 && ::access(QFile::encodeName(bundle).constData(), W_OK) == 0)
        return std::nullopt;
    return QStringLiteral("this account can't write to ") + folder;
}

QString sibling(const QString& bundle, const QString& tag)
{
    const QFileInfo info(bundle);
    return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QLatin1Char('-') + tag + QStringLiteral(".app");
}

std::optional<unsigned long> volume(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return (unsigned long)info.st_dev;
}

QString swap(const QString& newBundle, const QString& installed, const std::function<void(const QString&)>& check,
             const SwapCalls& calls)
{
    return swap(newBundle, installed, volume(newBundle) != volume(folderOf(installed)), check, calls);
}

QString swap(const QString& newBundle, const QString& installed, bool copying,
             const std::function<void(const QString&)>& check, const SwapCalls& calls)
{
    QString staged = newBundle;
    // Only a copy made here is ours to remove; the unpacked folder stays where it is.
    const auto discard = [&] {
        if (staged != newBundle)
            remove(staged);
    };
    if (copying) {
        staged = sibling(installed, QStringLiteral("update"));
        remove(staged);
        try {
            copyTree(newBundle, staged);
        } catch (const Error& e) {
            // A half-made copy stays until the next attempt or the next sweep of leftovers.
            throw Failure::cantReplace(e.description());
        }
    }
    if (!isFolder(staged)) {
        discard();
        throw Failure::notAnApp();
    }
    try {
        check(staged);
    } catch (...) {
        discard();
        throw;
    }
    const int exchangeError = calls.exchange(staged, installed);
    if (exchangeError == 0)
        return staged;
    if (!exchangeUnsupported(exchangeError)) {
        discard();
        throw Failure::cantReplace(systemText(exchangeError));
    }
    const QString previous = sibling(installed, QStringLiteral("previous"));
    remove(previous);
    if (const int renameError = calls.rename(installed, previous)) {
        discard();
        throw Failure::cantReplace(systemText(exchangeError) + QStringLiteral("; ") + systemText(renameError));
    }
    if (const int renameError = calls.rename(staged, installed)) {
        calls.rename(previous, installed);
        discard();
        throw Failure::cantReplace(systemText(renameError));
    }
    return previous;
}

void removeLeftovers(const QString& installed)
{
    remove(sibling(installed, QStringLiteral("update")));
    if (isFolder(installed))
        remove(sibling(installed, QStringLiteral("previous")));
}

} // namespace tovik::AppUpdate
