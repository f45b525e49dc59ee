#pragma once

#include <QString>

namespace tovik::platform {

// The RemoteDesktop portal's restore token on disk: with it the desktop skips its consent
// dialog, so it is the owner's alone (a 0600 file in the 0700 state folder, never readable by
// others, not even while it is written). Each start spends the token and the portal hands a
// fresh one, which replaces it.
class RestoreTokenFile {
public:
    // `path`'s folder is made private if missing; `formerPath`, where earlier versions kept
    // the token, is read when `path` holds none, and removed once a token is kept at `path`.
    explicit RestoreTokenFile(QString path, QString formerPath = {});

    // "$XDG_STATE_HOME/Tovik/remote-desktop-token", and the former place in the support folder.
    static RestoreTokenFile standard();

    QString load() const;
    // An empty token forgets the kept one (the desktop refused it). False when nothing was kept.
    bool save(const QString& token) const;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    QString m_formerPath;
};

} // namespace tovik::platform
