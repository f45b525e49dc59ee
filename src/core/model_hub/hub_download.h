#pragma once

#include "core/concurrency/cancellation.h"
#include "core/error.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tovik::hub {

// Why a download stopped. The description is the sentence shown to the user.
class HubError final : public Error {
public:
    enum class Kind { cancelled, diskFull, refused, notFound, network, checksum, damaged };
    HubError(Kind kind, QString description)
        : Error(std::move(description))
        , m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

struct DownloadProgress {
    qint64 received = 0; // bytes of all the files, the ones already cached included
    qint64 total = 0;    // 0 until every file's size is known
    QString file;        // the file being fetched now

    bool operator==(const DownloadProgress&) const = default;
};

// Fetches files of one repository into the hub's cache as the hub's own client does: a HEAD
// for the commit, the content's checksum and size, then a GET into blobs/{etag}.incomplete
// (resumed with a Range after a break), the SHA-256 checked while streaming where the hub
// gives one, renamed into blobs/, linked from snapshots/{commit}/ and refs/{revision}
// written. Files already cached are not fetched again.
struct HubDownloadRequest {
    QString repo;
    QStringList files;
    QString revision = QStringLiteral("main");
    QString cacheRoot;
    QString endpoint;
};

// Blocks until done; returns the snapshot folder. Throws HubError; a cancel (through the
// token) throws HubError::Kind::cancelled and keeps the .incomplete file for a resume.
// `progress` is called on the calling thread, at most every 100 ms and at the end.
QString download(const HubDownloadRequest& request, const CancelToken& cancel,
                 const std::function<void(const DownloadProgress&)>& progress);

} // namespace tovik::hub
