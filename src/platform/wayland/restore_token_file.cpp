#include "platform/wayland/restore_token_file.h"

#include "core/brand/brand.h"
#include "core/brand/user_folders.h"
#include "core/log/log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tovik::platform {

namespace {

constexpr qint64 longestToken = 4096;

QString readFrom(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(longestToken)).trimmed();
}

} // namespace

RestoreTokenFile::RestoreTokenFile(QString path, QString formerPath)
    : m_path(std::move(path))
    , m_formerPath(std::move(formerPath))
{
}

RestoreTokenFile RestoreTokenFile::standard()
{
    return RestoreTokenFile(UserFolders::stateHome() + QStringLiteral("/Tovik/remote-desktop-token"),
                            Brand::supportDirectory() + QStringLiteral("/remote-desktop-token"));
}

QString RestoreTokenFile::load() const
{
    const QString token = readFrom(m_path);
    return token.isEmpty() ? readFrom(m_formerPath) : token;
}

bool RestoreTokenFile::save(const QString& token) const
{
    if (token.isEmpty()) {
        QFile::remove(m_path);
        if (!m_formerPath.isEmpty())
            QFile::remove(m_formerPath);
        return false;
    }
    UserFolders::makePrivateFolder(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    // Narrowed before a byte is written: the temporary file is the one renamed into place.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(token.toUtf8()) < 0 || !file.commit()) {
        Log::error(QStringLiteral("RemoteDesktop restore token not kept: ") + file.errorString());
        return false;
    }
    if (!m_formerPath.isEmpty())
        QFile::remove(m_formerPath);
    return true;
}

} // namespace tovik::platform
