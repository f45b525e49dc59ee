#include "core/model_hub/hub_download.h"

#include "core/model_hub/blob_fetch.h"
#include "core/model_hub/hub_cache.h"
#include "core/model_hub/hub_files.h"
#include "core/model_hub/hub_requests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace tovik::hub {

namespace {

constexpr qint64 progressIntervalMs = 100;

// Hands the progress on at most every 100 ms, and always at the end.
class Reporter {
public:
    explicit Reporter(const std::function<void(const DownloadProgress&)>& progress)
        : m_progress(progress)
    {
    }

    void report(const DownloadProgress& now, bool force = false)
    {
        if (!m_progress || (!force && m_timer.isValid() && m_timer.elapsed() < progressIntervalMs))
            return;
        m_timer.start();
        m_progress(now);
    }

private:
    const std::function<void(const DownloadProgress&)>& m_progress;
    QElapsedTimer m_timer;
};

void checkCancel(const CancelToken& cancel)
{
    if (cancel.isCancelled())
        throw HubError(HubError::Kind::cancelled, QStringLiteral("The download was cancelled."));
}

void checkNames(const HubDownloadRequest& request)
{
    if (!isValidRepo(request.repo))
        throw HubError(HubError::Kind::notFound, QStringLiteral("\"%1\" is not a model name of the hub.").arg(request.repo));
    if (!isValidRevision(request.revision))
        throw HubError(HubError::Kind::notFound,
                       QStringLiteral("\"%1\" is not a version of %2.").arg(request.revision, request.repo));
    for (const QString& file : request.files) {
        if (!isValidFileName(file))
            throw HubError(HubError::Kind::notFound,
                           QStringLiteral("\"%1\" is not a file name of %2.").arg(file, request.repo));
    }
    if (!QDir::isAbsolutePath(request.cacheRoot))
        throw HubError(HubError::Kind::damaged,
                       QStringLiteral("The model cache %1 is not a full path.").arg(request.cacheRoot));
}

qint64 fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

struct Planned {
    QString file;
    FileMetadata metadata;
    QString blob;
    bool linked = false; // the snapshot already points at it
};

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void checkFreeSpace(const QList<Planned>& plan, const QString& blobs)
{
    qint64 needed = 0;
    for (const Planned& planned : plan) {
        if (!planned.linked && !QFileInfo::exists(planned.blob) && planned.metadata.size > 0)
            needed += planned.metadata.size - std::min(planned.metadata.size, fileSize(planned.blob + QStringLiteral(".incomplete")));
    }
    const std::optional<qint64> free = freeBytes(blobs);
    if (free && needed > *free)
        throw HubError(HubError::Kind::diskFull,
                       QStringLiteral("There is not enough free disk space for the model: it needs %1 and %2 are free in %3.")
                           .arg(sizeText(needed), sizeText(*free), blobs));
}

} // namespace

QString download(const HubDownloadRequest& request, const CancelToken& cancel,
                 const std::function<void(const DownloadProgress&)>& progress)
{
    checkNames(request);
    Reporter reporter(progress);
    const QString folder = repoFolder(request.cacheRoot, request.repo);
    // What a user's own tools (or an earlier run) fetched is used as it is, with no request.
    if (const auto snapshot = cachedSnapshot(request.cacheRoot, request.repo, request.files, request.revision)) {
        qint64 total = 0;
        for (const QString& file : request.files)
            total += fileSize(*snapshot + u'/' + file);
        reporter.report({total, total, {}}, true);
        return *snapshot;
    }

    // Every file's head first: the sizes give the total and the disk's check. The first names
    // the commit, which the others are then asked at, so that a push meanwhile mixes nothing.
    QString commit;
    QList<Planned> plan;
    for (const QString& file : request.files) {
        checkCancel(cancel);
        const QString what = file + QStringLiteral(" in ") + request.repo;
        const QUrl url = resolveURL(request.endpoint, request.repo, commit.isEmpty() ? request.revision : commit, file);
        FileMetadata metadata = fileMetadata(url, what, cancel);
        if (commit.isEmpty()) {
            commit = metadata.commit;
            if (metadata.location == url)
                metadata.location = resolveURL(request.endpoint, request.repo, commit, file);
        } else if (metadata.commit != commit) {
            throw HubError(HubError::Kind::network,
                           QStringLiteral("The model hub gave %1 at another version than the files before it.").arg(what));
        }
        const QString blob = folder + QStringLiteral("/blobs/") + metadata.etag;
        const QString pointer = folder + QStringLiteral("/snapshots/") + commit + u'/' + file;
        const bool linked = QFileInfo(pointer).isFile()
            && QFileInfo(pointer).canonicalFilePath() == QFileInfo(blob).canonicalFilePath();
        plan.append({file, std::move(metadata), blob, linked});
    }
    qint64 total = 0;
    for (const Planned& planned : plan)
        total += std::max<qint64>(planned.metadata.size, 0);

    makeFolder(folder + QStringLiteral("/blobs"));
    checkFreeSpace(plan, folder + QStringLiteral("/blobs"));

    qint64 done = 0;
    for (const Planned& planned : plan) {
        checkCancel(cancel);
        const FileMetadata& metadata = planned.metadata;
        const auto have = [&](qint64 bytes) { reporter.report({done + bytes, total, planned.file}); };
        const auto isWhole = [&] {
            return QFileInfo(planned.blob).isFile() && (metadata.size < 0 || fileSize(planned.blob) == metadata.size);
        };
        if (!planned.linked && !isWhole()) {
            const BlobLock lock(request.cacheRoot + QStringLiteral("/.locks/") + QFileInfo(folder).fileName() + u'/'
                                    + metadata.etag + QStringLiteral(".lock"),
                                cancel);
            // Another process may have fetched it while this one waited.
            if (!isWhole())
                fetchBlob({metadata.location, planned.blob, metadata.etag, metadata.size,
                           planned.file + QStringLiteral(" in ") + request.repo},
                          cancel, have);
        }
        if (!planned.linked)
            linkSnapshot(folder, commit, planned.file, metadata.etag);
        done += std::max<qint64>(metadata.size, fileSize(planned.blob));
        have(0);
    }
    if (request.revision != commit)
        writeRef(folder, request.revision, commit);
    reporter.report({done, std::max(total, done), {}}, true);
    return folder + QStringLiteral("/snapshots/") + commit;
}

} // namespace tovik::hub
