#pragma once

#include "core/concurrency/cancellation.h"
#include "core/model_hub/hub_download.h"
#include "core/net/http_request.h"

#include <QString>
#include <QUrl>

namespace tovik::hub {

// {endpoint}/{repo}/resolve/{revision}/{file}; the names are checked before they get here.
QUrl resolveURL(const QString& endpoint, const QString& repo, const QString& revision, const QString& file);

// What the hub says of one file before it is fetched.
struct FileMetadata {
    QString commit; // forty hex digits
    QString etag;   // the blob's name in the cache: the SHA-256 of large files, the git hash of small ones
    qint64 size = -1;
    QUrl location; // where the content is fetched from (a CDN for large files)
};

// The etag as the cache names blobs: without W/ and the quotes.
QString normalizedEtag(QByteArrayView value);

// A HEAD of the file's resolve URL (identity encoding, relative redirects only, as the hub's
// client does). Throws HubError; `what` names the file in the sentences.
FileMetadata fileMetadata(const QUrl& url, const QString& what, const CancelToken& cancel);

// The HubError for a response that is not the file: refused, not found, or another status.
HubError statusError(const HttpResponse& response, const QString& what);

// The sentence of a transfer that failed below HTTP, or of a cancel.
HubError transferError(std::exception_ptr error);

// Seconds of silence after which the hub's requests fail: HF_HUB_ETAG_TIMEOUT for the HEAD,
// HF_HUB_DOWNLOAD_TIMEOUT for the content (10 s each when unset, as the hub's client has it).
double metadataTimeout();
double downloadTimeout();

} // namespace tovik::hub
