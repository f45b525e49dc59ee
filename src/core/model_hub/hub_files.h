#pragma once

#include "core/concurrency/cancellation.h"

#include <QString>

#include <optional>

namespace tovik::hub {

// An exclusive hold on one blob of the cache, across threads and processes (flock on
// .locks/models--{org}--{name}/{etag}.lock, as the hub's client keeps it), so that two
// downloads never write one file. Waits for the hold, giving up when cancelled.
class BlobLock {
public:
    BlobLock(const QString& lockFile, const CancelToken& cancel);
    ~BlobLock();
    BlobLock(const BlobLock&) = delete;
    BlobLock& operator=(const BlobLock&) = delete;

private:
    int m_fd = -1;
};

// Bytes this user may still write on the file system that holds `folder`; none when unknown.
std::optional<qint64> freeBytes(const QString& folder);

// snapshots/{commit}/{file} pointing at ../../blobs/{etag}: relative, so that the cache can
// move; a copy of the blob where the file system has no links. Replaces what was there.
void linkSnapshot(const QString& repoFolder, const QString& commit, const QString& file, const QString& etag);

// refs/{revision} holding the commit, replaced whole.
void writeRef(const QString& repoFolder, const QString& revision, const QString& commit);

// Makes a folder with its parents; throws HubError when it cannot.
void makeFolder(const QString& path);

// The HubError of a failed file operation: a full disk (ENOSPC, EDQUOT), else the path and
// the system's reason.
[[noreturn]] void throwFileError(int error, const QString& path);

} // namespace tovik::hub
