#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// The files behind the settings domains: a private folder (0700) of private files (0600),
// whatever the umask, replaced whole by rename so that a reader never sees half a file.
namespace tovik::SettingsFile {

// What tells one version of a file from another without reading it: a writer that
// renames a new file over it changes the inode, an editor that writes in place changes
// the size or the modification time.
struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stamp(const QString& path);

// The most a settings file may hold: far more than any user's snippets and dictionary,
// and little enough that reading it costs no more than a moment and some memory.
constexpr qint64 maxBytes = 32 * 1024 * 1024;

// Where the settings at path are kept: the path itself, or, when it is a link of this user's
// leading to a regular file of this user's (a dotfile manager's), that file, so that writes go
// through the link and leave it in place. A link to anything else is not followed for a read,
// a write or a change of mode, and `refused` says why.
struct Place {
    QString file;
    QString refused;
};
Place placeOf(const QString& path);

// The file's bytes with the stamp they were read under; none when it cannot be read
// (a missing file reads as empty bytes with a stamp that says so). What is no regular
// file (a FIFO would block the start for ever), is larger than maxBytes or is a link
// placeOf() refuses is not read: its bytes are empty and `refused` says why.
struct Contents {
    QByteArray bytes;
    Stamp stamp;
    QString refused;
};
std::optional<Contents> read(const QString& path);

// The name of a temporary copy of the file name written by the process pid:
// "<name>.<pid>-<six letters and digits>.tovik-tmp", six X for mkostemps to fill.
QString temporaryName(const QString& name, qint64 pid);
// Whether a file name is one of our temporary copies, and the pid of the writer.
std::optional<qint64> writerOfTemporary(const QString& name);

// Removes the temporary copies (temporaryName(), this user's, of a writer no longer running)
// that a process killed while writing a file of the folder left there. Takes the folder's lock.
void removeLeftovers(const QString& folder);

// Makes the folder (and its parents) when missing and narrows it to 0700 when it is
// wider; false when it cannot be made.
bool preparePrivateFolder(const QString& folder);
// Narrows an existing file of this user's to 0600 when it is wider (through a link only as
// placeOf() allows).
void narrowFile(const QString& path);

// Holds the folder's advisory lock, so that the read-change-write of one process is not
// interleaved with another's. Taken on the folder itself: no lock file is left behind.
class FolderLock {
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd = -1;
};

// Writes bytes to a new 0600 file in the same folder and renames it over path (over the
// file placeOf() gives, beside it); the stamp of the file written, or none (logged) when it
// could not be written.
std::optional<Stamp> replace(const QString& path, const QByteArray& bytes);

} // namespace tovik::SettingsFile
