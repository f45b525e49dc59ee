#include "core/settings/defaults_domain.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <map>

#include "core/log/log.h"
#include "core/settings/settings_aside.h"
#include "core/settings/settings_changes.h"

namespace tovik::detail {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Domains are never dropped: there are a handful per process, and dropping one would
// let two live objects of the same file drift apart.
std::map<QString, std::shared_ptr<DefaultsDomain>>& registry()
{
    static std::map<QString, std::shared_ptr<DefaultsDomain>> domains;
    return domains;
}

QStringList changedKeys(const QJsonObject& before, const QJsonObject& after)
{
    QStringList keys;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            keys.append(it.key());
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}

// The temporary full copies of settings a killed write left, once per folder and process.
void removeLeftoversOnce(const QString& folder)
{
    static std::mutex mutex;
    static QSet<QString> swept;
    std::lock_guard lock(mutex);
    if (swept.contains(folder))
        return;
    swept.insert(folder);
    SettingsFile::removeLeftovers(folder);
}

} // namespace

std::shared_ptr<DefaultsDomain> DefaultsDomain::at(const QString& path)
{
    std::shared_ptr<DefaultsDomain> domain;
    {
        std::lock_guard lock(registryMutex());
        auto& slot = registry()[path];
        if (slot)
            return slot;
        slot.reset(new DefaultsDomain(path));
        domain = slot;
    }
    if (QFileInfo(domain->m_folder).isDir())
        domain->watchFolder();
    return domain;
}

std::vector<std::shared_ptr<DefaultsDomain>> DefaultsDomain::opened()
{
    std::lock_guard lock(registryMutex());
    std::vector<std::shared_ptr<DefaultsDomain>> domains;
    for (const auto& [path, domain] : registry())
        domains.push_back(domain);
    return domains;
}

DefaultsDomain::DefaultsDomain(QString path)
    : m_path(std::move(path))
{
    const QFileInfo info(m_path);
    m_folder = info.absolutePath();
    m_name = info.completeBaseName();
    // Settings written by older builds may be readable by everyone: narrow them now.
    if (QFileInfo(m_folder).isDir()) {
        SettingsFile::preparePrivateFolder(m_folder);
        removeLeftoversOnce(m_folder);
    }
    SettingsFile::narrowFile(m_path);
}

QJsonValue DefaultsDomain::value(const QString& key) const
{
    QStringList changed;
    QJsonValue found;
    {
        std::lock_guard lock(m_mutex);
        changed = followFile();
        found = m_values.value(key);
    }
    announce(changed);
    return found;
}

void DefaultsDomain::refresh(bool written) const
{
    QStringList changed;
    {
        std::lock_guard lock(m_mutex);
        changed = followFile(written);
    }
    announce(changed);
}

void DefaultsDomain::setValue(const QString& key, const QJsonValue& value)
{
    const bool removing = value.isUndefined() || value.isNull();
    QStringList changed;
    {
        std::lock_guard lock(m_mutex);
        if (!SettingsFile::preparePrivateFolder(m_folder))
            return;
        watchFolder();
        SettingsFile::FolderLock folderLock(m_folder);
        changed = followFile();
        const QJsonValue before = m_values.value(key);
        // An unchanged value writes nothing and announces nothing.
        if (!(removing ? before.isUndefined() : before == value)) {
            if (removing)
                m_values.remove(key);
            else
                m_values.insert(key, value);
            changed.append(key);
            // Memory keeps the value when the file cannot be written, until the file changes;
            // an unreadable file is not written over at all.
            if (!m_held) {
                if (const auto written
                    = SettingsFile::replace(m_path, QJsonDocument(m_values).toJson(QJsonDocument::Indented)))
                    m_stamp = *written;
            }
        }
    }
    // Observers run after the lock is released: they may read or write settings.
    announce(changed);
}

void DefaultsDomain::removeAll()
{
    QStringList changed;
    {
        std::lock_guard lock(m_mutex);
        SettingsFile::FolderLock folderLock(m_folder);
        followFile();
        changed = m_values.keys();
        m_values = QJsonObject();
        if (QFileInfo::exists(m_path) && !QFile::remove(m_path))
            Log::error(QStringLiteral("Settings: cannot remove %1").arg(m_path));
        m_stamp = SettingsFile::stamp(m_path);
        m_followed = true;
        m_held = false;
    }
    announce(changed);
}

QStringList DefaultsDomain::followFile(bool force) const
{
    // An edit in place within one tick of the file system's clock that keeps the size
    // leaves the stamp as it was; only the folder watch (force) notices it.
    if (!force && m_followed && SettingsFile::stamp(m_path) == m_stamp)
        return {};
    auto contents = SettingsFile::read(m_path);
    if (contents && !contents->refused.isEmpty()) {
        // Too large to read, or no file at all: kept aside like a file that does not parse.
        const auto copy = SettingsAside::keepUnread(m_path);
        if (copy != m_heldCopy)
            Log::error(QStringLiteral("Settings: %1 can't be read (%2); kept as %3")
                           .arg(m_path, contents->refused, copy.value_or(QStringLiteral("nothing, the copy failed"))));
        m_heldCopy = copy;
        // What was moved aside frees the path; what was copied is held like any unreadable file.
        contents = SettingsFile::read(m_path);
        if (contents && !contents->refused.isEmpty()) {
            // Looked at again only once it changes.
            m_held = true;
            m_followed = true;
            m_stamp = contents->stamp;
            return {};
        }
    }
    if (!contents) {
        // A file that is there but cannot be read is not written over either.
        m_held = true;
        return {};
    }
    const bool first = !m_followed;
    m_followed = true;
    m_stamp = contents->stamp;
    QJsonObject values;
    // An empty file holds nothing to keep.
    if (contents->stamp.exists && !contents->bytes.trimmed().isEmpty()) {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(contents->bytes, &error);
        // An unreadable file (a hand edit gone wrong, or half of one) leaves the values
        // as they were last read (the defaults at start) and is kept aside; nothing is
        // written over it until it is readable again.
        if (!document.isObject()) {
            const bool known = m_held;
            m_held = true;
            const auto copy = SettingsAside::keep(m_path, contents->bytes);
            if (!known || copy != m_heldCopy)
                Log::error(QStringLiteral("Settings: %1 can't be read (%2); kept as %3; running on the values read "
                                          "before (the defaults at start) without writing over it until it is mended")
                               .arg(m_path, error.errorString(), copy.value_or(QStringLiteral("nothing, the copy failed"))));
            m_heldCopy = copy;
            return {};
        }
        values = document.object();
    }
    m_held = false;
    QStringList changed = first ? QStringList() : changedKeys(m_values, values);
    m_values = std::move(values);
    return changed;
}

void DefaultsDomain::watchFolder()
{
    if (!m_watching.exchange(true))
        SettingsChanges::watch(m_folder);
}

void DefaultsDomain::announce(const QStringList& keys) const
{
    if (!keys.isEmpty())
        SettingsChanges::announce(m_name, keys);
}

} // namespace tovik::detail
