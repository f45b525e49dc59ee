#include "core/settings/settings_aside.h"

#include "core/settings/settings_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace

std::optional<QString> keep(const QString& path, const QByteArray& bytes)
{
    std::lock_guard lock(keptMutex());
    std::optional<QString> copy = existingCopy(path, bytes);
    if (!copy) {
        const QString stem = QFileInfo(path).absoluteDir().filePath(
            prefixOf(path) + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QString candidate = stem;
        for (int n = 2; QFileInfo::exists(candidate); ++n)
            candidate = stem + u'-' + QString::number(n);
        if (!SettingsFile::replace(candidate, bytes))
            return std::nullopt;
        copy = candidate;
    }
    QStringList& copies = kept()[path];
    if (!copies.contains(*copy))
        copies.append(*copy);
    return copy;
}

QStringList copiesOf(const QString& path)
{
    std::lock_guard lock(keptMutex());
    const auto found = kept().find(path);
    return found == kept().end() ? QStringList() : found->second;
}

} // namespace tovik::SettingsAside
