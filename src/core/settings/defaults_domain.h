#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/settings/settings_file.h"

namespace tovik::detail {

// One persistent domain as the whole process sees it. Reads follow the file: each one
// checks the file's stamp and reads it again only when another process (or a hand
// edit) changed it. A write takes the folder's lock, reads the file's current content,
// changes its own key and renames a new file over the old one, so what others wrote
// meanwhile is kept. Every key whose value changes, here or in the file, is announced.
// A file that cannot be read is never written over: it is kept aside (SettingsAside)
// and the values live in memory until the file is mended.
class DefaultsDomain {
public:
    // The one domain of this process stored at path.
    static std::shared_ptr<DefaultsDomain> at(const QString& path);
    // Every domain opened so far (for the folder watcher).
    static std::vector<std::shared_ptr<DefaultsDomain>> opened();

    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }

    QJsonValue value(const QString& key) const;
    // Stores value under key; an undefined or null value removes the key.
    void setValue(const QString& key, const QJsonValue& value);
    // Forgets every value and deletes the file.
    void removeAll();
    // Reads the file again when its stamp changed (or in any case when told that it was
    // written to), and announces the keys that differ.
    void refresh(bool written = false) const;

private:
    explicit DefaultsDomain(QString path);
    // With m_mutex held: takes in the file's current content when its stamp changed;
    // the keys whose values changed.
    QStringList followFile(bool force = false) const;
    void announce(const QStringList& keys) const;
    // Asks once for the folder to be watched, as soon as it exists.
    void watchFolder();

    QString m_path;
    QString m_folder;
    QString m_name;
    mutable std::mutex m_mutex;
    mutable QJsonObject m_values;
    mutable SettingsFile::Stamp m_stamp;
    // Whether m_stamp has been compared with the file at all (a missing file has an
    // empty stamp too).
    mutable bool m_followed = false;
    // The file could not be read and was kept aside: writes stay in memory and leave it as
    // it is, until it is readable again (the user mended it) or removed.
    mutable bool m_held = false;
    mutable std::optional<QString> m_heldCopy;
    std::atomic<bool> m_watching = false;
};

} // namespace tovik::detail
