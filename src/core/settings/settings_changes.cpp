#include "core/settings/settings_changes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>

#include "core/concurrency/main_thread.h"
#include "core/settings/defaults_domain.h"

namespace tovik {

SettingsChanges::SettingsChanges()
{
    if (auto* app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
}

SettingsChanges& SettingsChanges::instance()
{
    // Never destroyed: stores may announce from other threads until the process ends.
    static SettingsChanges* changes = new SettingsChanges;
    return *changes;
}

QMetaObject::Connection SettingsChanges::observe(const QStringList& keys, const QObject* context,
                                                 std::function<void()> fn)
{
    return connect(&instance(), &SettingsChanges::changed, context,
                   [keys, fn = std::move(fn)](const QString&, const QString& key) {
                       if (keys.contains(key))
                           fn();
                   });
}

void SettingsChanges::announce(const QString& domain, const QStringList& keys)
{
    auto emitAll = [domain, keys] {
        for (const QString& key : keys)
            Q_EMIT instance().changed(domain, key);
    };
    if (!QCoreApplication::instance() || MainThread::isCurrent())
        emitAll();
    else
        MainThread::post(std::move(emitAll));
}

void SettingsChanges::watch(const QString& folder)
{
    if (!QCoreApplication::instance())
        return;
    MainThread::post([folder] { instance().watchOnMain(folder); });
}

void SettingsChanges::watchOnMain(const QString& folder)
{
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SettingsChanges::folderChanged);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SettingsChanges::fileChanged);
    }
    // A folder made later is watched from the first write into it (the store asks again).
    if (QFileInfo(folder).isDir() && !m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
    folderChanged();
}

// A file written in place is read again whatever its stamp says.
void SettingsChanges::fileChanged(const QString& path)
{
    for (const auto& domain : detail::DefaultsDomain::opened()) {
        if (domain->path() == path)
            domain->refresh(true);
    }
    folderChanged();
}

// The folder tells of files renamed into it (how every writer of ours replaces a file);
// the files themselves tell of editors that write in place. A replaced file is no longer
// watched, so the files are added again after each change.
void SettingsChanges::folderChanged()
{
    QStringList files;
    for (const auto& domain : detail::DefaultsDomain::opened()) {
        domain->refresh();
        if (QFileInfo::exists(domain->path()))
            files.append(domain->path());
    }
    const QStringList watched = m_watcher->files();
    for (const QString& file : files) {
        if (!watched.contains(file))
            m_watcher->addPath(file);
    }
}

} // namespace tovik
