#include "core/account/device_id.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>

namespace tovik::DeviceID {

namespace {

// Names the identifier's scheme; changing it gives every computer a new identifier.
constexpr char prefix[] = "tovik-device-v1:";
static_assert(sizeof prefix - 1 == 16);

std::optional<QString> firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readLine(256);
    QString id = QString::fromUtf8(line);
    if (id.endsWith(u'\n'))
        id.chop(1);
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<QString> machineID()
{
    for (const char16_t* path : {u"/etc/machine-id", u"/var/lib/dbus/machine-id"}) {
        if (auto id = firstLine(QString::fromUtf16(path)))
            return id;
    }
    return std::nullopt;
}

QByteArray hashInput(const std::optional<QString>& machineID, const std::optional<QString>& hostName)
{
    QString source;
    if (machineID)
        source = *machineID;
    else
        source = QStringLiteral("unknown-") + (hostName && !hostName->isEmpty() ? *hostName : QStringLiteral("mac"));
    return QByteArray(prefix) + source.toUtf8();
}

QString hash(const std::optional<QString>& machineID, const std::optional<QString>& hostName)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(hashInput(machineID, hostName), QCryptographicHash::Sha256).toHex());
}

QString hash()
{
    return hash(machineID(), QSysInfo::machineHostName());
}

} // namespace tovik::DeviceID
