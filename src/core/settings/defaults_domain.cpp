#include "core/settings/defaults_domain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <map>

#include "core/log/log.h"

namespace tovik::detail {

std::shared_ptr<DefaultsDomain> DefaultsDomain::at(const QString& path)
{
    static std::mutex registryMutex;
    // Domains are never dropped: there are a handful per process, and dropping one
    // would let two live objects of the same file drift apart.
    static std::map<QString, std::shared_ptr<DefaultsDomain>> registry;

    std::lock_guard lock(registryMutex);
    auto& domain = registry[path];
    if (!domain) {
        domain.reset(new DefaultsDomain(path));
        domain->load();
    }
    return domain;
}

DefaultsDomain::DefaultsDomain(QString path)
    : m_path(std::move(path))
{
}

QJsonValue DefaultsDomain::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

void DefaultsDomain::setValue(const QString& key, const QJsonValue& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isUndefined() || value.isNull()) {
        if (!m_values.contains(key))
            return;
        m_values.remove(key);
    } else {
        m_values.insert(key, value);
    }
    save();
}

void DefaultsDomain::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_values = QJsonObject();
    if (QFile::exists(m_path) && !QFile::remove(m_path))
        Log::error(QStringLiteral("Settings: cannot remove %1").arg(m_path));
}

void DefaultsDomain::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(QStringLiteral("Settings: cannot read %1: %2").arg(m_path, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(file.readAll(), &error);
    // An unreadable file starts the domain empty; the file itself is left as it is
    // until the next write replaces it.
    if (!document.isObject()) {
        Log::error(QStringLiteral("Settings: ignoring unreadable %1: %2").arg(m_path, error.errorString()));
        return;
    }
    m_values = document.object();
}

// Called with m_mutex held, so that the file's order of writes is the memory's.
void DefaultsDomain::save() const
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath())) {
        Log::error(QStringLiteral("Settings: cannot create %1").arg(info.absolutePath()));
        return;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(m_path, file.errorString()));
        return;
    }
    file.write(QJsonDocument(m_values).toJson(QJsonDocument::Indented));
    if (!file.commit())
        Log::error(QStringLiteral("Settings: cannot write %1: %2").arg(m_path, file.errorString()));
}

} // namespace tovik::detail
