#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFileSystemWatcher;

namespace tovik {

// Where every change of a stored setting is announced, key by key, on the main thread:
// a write by any thread of this program, through any store (the scratch store of
// withDefaults included), and a change another process or a hand edit made to a file,
// noticed by watching the settings folder or by the next read. An unchanged value is
// not announced. Without an application object (command-line tools) changes are
// announced on the writing thread and nothing outside the program is watched.
class SettingsChanges final : public QObject {
    Q_OBJECT
public:
    static SettingsChanges& instance();

    // Calls fn on the main thread after each change of one of keys, in any domain, for
    // as long as context lives. A write made on the main thread is announced before
    // the write returns; one made elsewhere soon after.
    static QMetaObject::Connection observe(const QStringList& keys, const QObject* context,
                                           std::function<void()> fn);

    // Announces the changed keys of a domain (called by the stores).
    static void announce(const QString& domain, const QStringList& keys);
    // Watches a folder of domain files for changes made outside the program.
    static void watch(const QString& folder);

Q_SIGNALS:
    void changed(const QString& domain, const QString& key);

private:
    SettingsChanges();
    void watchOnMain(const QString& folder);
    void folderChanged();
    void fileChanged(const QString& path);

    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace tovik
