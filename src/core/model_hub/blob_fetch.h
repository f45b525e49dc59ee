#pragma once

#include "core/concurrency/cancellation.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace tovik::hub {

// One file's content on its way into the cache.
struct BlobFetch {
    QUrl url;         // where the content is (the hub, or the CDN it redirected to)
    QString blobPath; // blobs/{etag}; the bytes go to blobs/{etag}.incomplete first
    QString etag;     // a SHA-256 (64 hex digits) is checked; a git hash (40) is not the content's
    qint64 size = -1; // -1: not announced
    QString what;     // names the file in the sentences
};

// Fetches the content into the .incomplete file, resuming what it already holds with a
// Range (and again after a break in the middle, while each try brings more), checks size
// and checksum, and renames it into place. `received` gets the bytes held so far, on the
// calling thread. Throws HubError; the .incomplete file stays for a later resume, except
// after a checksum failure (its bytes are wrong somewhere).
void fetchBlob(const BlobFetch& fetch, const CancelToken& cancel, const std::function<void(qint64 received)>& received);

// Whether an etag is a content's SHA-256, which the download is checked against.
bool isSha256(const QString& etag);

} // namespace tovik::hub
