#include "core/model_hub/blob_fetch.h"

#include "core/model_hub/hub_download.h"
#include "core/model_hub/hub_files.h"
#include "core/model_hub/hub_requests.h"
#include "core/net/net_session.h"
#include "core/net/url_policy.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::hub {

namespace {

// Bytes waiting for the disk before the transfer is stopped and picked up again with a Range:
// a slow disk never fills memory, and the network's thread never waits for it.
constexpr qsizetype maxPending = 32 * 1024 * 1024;
constexpr int maxContentRedirects = 10;
// Tries in a row that bring no byte before a broken transfer is given up.
constexpr int maxFruitlessTries = 2;
// A transfer of a large file may last long; only silence (the timeout) ends it early.
constexpr double transferDeadline = 24 * 3600;

// What the network's thread hands the downloading thread.
struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<HttpResponse> head;
    QByteArray pending;
    bool overflowed = false;
    bool ended = false;
    std::exception_ptr error;
    bool cancelled = false;
};

// The .incomplete file, appended to, with the checksum of what it holds.
class PartFile {
public:
    explicit PartFile(QString path)
        : m_path(std::move(path))
    {
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (m_fd < 0)
            throwFileError(errno, m_path);
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            fail(errno);
        m_size = info.st_size;
    }
    ~PartFile() { ::close(m_fd); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    qint64 size() const { return m_size; }

    void truncate()
    {
        if (::ftruncate(m_fd, 0) != 0)
            fail(errno);
        m_size = 0;
        m_hash.reset();
        m_hashed = 0;
    }

    void append(QByteArrayView bytes)
    {
        while (!bytes.isEmpty()) {
            const ssize_t written = ::write(m_fd, bytes.data(), std::size_t(bytes.size()));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
            }
            m_hash.addData(bytes.first(written));
            m_hashed += written;
            m_size += written;
            bytes = bytes.sliced(written);
        }
    }

    // The SHA-256 of the whole file: what an earlier run wrote is read back once.
    QString sha256()
    {
        if (m_hashed != m_size) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            QFile file(m_path);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
                fail(EIO);
            return QString::fromLatin1(hash.result().toHex());
        }
        return QString::fromLatin1(m_hash.result().toHex());
    }

    void sync()
    {
        if (::fsync(m_fd) != 0)
            fail(errno);
    }

    [[noreturn]] void fail(int error) const { throwFileError(error, m_path); }

private:
    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_hashed = 0; // bytes of this run that went through m_hash (from the file's start)
};

HttpRequest contentRequest(const QUrl& url, qint64 offset, qint64 size)
{
    HttpRequest request;
    request.url = url;
    request.setHeader("Accept-Encoding", "identity"); // a Range counts the bytes as stored
    if (offset > 0)
        request.setHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    request.timeout = downloadTimeout();
    request.deadline = transferDeadline;
    // The whole file, not the rest: a server that ignores the Range sends all of it again.
    request.maxBodyBytes = size >= 0 ? size + 1024 * 1024 : std::numeric_limits<qint64>::max() / 2;
    request.followRedirects = false;
    return request;
}

// Where the hub's first answer sent us: redirects are ours to follow, to any allowed place
// (the CDN of large files), never from https down to http.
std::optional<QUrl> redirectTarget(const QUrl& from, const HttpResponse& head)
{
    const QByteArray location = head.header("Location");
    if (head.status / 100 != 3 || location.isEmpty())
        return std::nullopt;
    return from.resolved(QUrl::fromEncoded(location));
}

// The first byte a 206 answer holds, from "Content-Range: bytes {first}-{last}/{size}".
qint64 rangeStart(const HttpResponse& head)
{
    const QByteArray range = head.header("Content-Range").trimmed();
    if (!range.startsWith("bytes "))
        return -1;
    bool ok = false;
    const qint64 first = range.mid(6, range.indexOf('-') - 6).toLongLong(&ok);
    return ok ? first : -1;
}

std::exception_ptr brokenOff(const QString& what)
{
    return std::make_exception_ptr(
        HubError(HubError::Kind::network, QStringLiteral("The download of %1 broke off.").arg(what)));
}

enum class TryEnd { complete, paused, broken };

struct TryResult {
    TryEnd end = TryEnd::complete;
    qint64 gained = 0;
    std::exception_ptr error;
};

// One GET from where the file ends, its body appended as it comes; redirects are followed.
TryResult fetchOnce(QUrl url, PartFile& part, const BlobFetch& fetch, const CancelToken& cancel,
                    const std::function<void(qint64)>& received)
{
    for (int hop = 0;; ++hop) {
        const qint64 offset = part.size();
        auto channel = std::make_shared<Channel>();
        NetSession::Stream stream;
        stream.head = [channel](const HttpResponse& head) {
            {
                std::lock_guard lock(channel->mutex);
                channel->head = head;
            }
            channel->changed.notify_all();
            return head.status == 200 || head.status == 206;
        };
        stream.body = [channel](QByteArrayView bytes) {
            std::lock_guard lock(channel->mutex);
            channel->pending.append(bytes);
            channel->changed.notify_all();
            if (channel->pending.size() > maxPending)
                channel->overflowed = true;
            return !channel->overflowed;
        };
        stream.end = [channel](std::exception_ptr error) {
            {
                std::lock_guard lock(channel->mutex);
                channel->ended = true;
                channel->error = std::move(error);
            }
            channel->changed.notify_all();
        };
        const auto stop = NetSession::shared().start(contentRequest(url, offset, fetch.size), {}, std::move(stream));
        const auto handler = cancel.onCancel([channel] {
            {
                std::lock_guard lock(channel->mutex);
                channel->cancelled = true;
            }
            channel->changed.notify_all();
        });
        struct Release {
            const CancelToken& cancel;
            std::uint64_t handler;
            ~Release() { cancel.removeHandler(handler); }
        } release{cancel, handler};

        bool checkedHead = false;
        qint64 gained = 0;
        for (;;) {
            std::unique_lock lock(channel->mutex);
            channel->changed.wait(lock, [&] {
                return channel->cancelled || channel->ended || !channel->pending.isEmpty()
                    || (channel->head && !checkedHead);
            });
            const QByteArray bytes = std::exchange(channel->pending, QByteArray());
            const std::optional<HttpResponse> head = channel->head;
            const bool ended = channel->ended;
            const bool overflowed = channel->overflowed;
            const std::exception_ptr error = channel->error;
            const bool cancelled = channel->cancelled;
            lock.unlock();

            if (head && !checkedHead) {
                checkedHead = true;
                if (head->status == 200 && offset > 0)
                    part.truncate(); // the server sends the whole file again
                else if (head->status == 206 && rangeStart(*head) != offset) {
                    stop();
                    throw HubError(HubError::Kind::network,
                                   QStringLiteral("The download of %1 was answered with the wrong part of the file.")
                                       .arg(fetch.what));
                }
            }
            if (cancelled) {
                stop();
                part.append(bytes); // kept for the resume
                throw HubError(HubError::Kind::cancelled, QStringLiteral("The download was cancelled."));
            }
            if (!bytes.isEmpty()) {
                try {
                    part.append(bytes);
                } catch (...) {
                    stop();
                    throw;
                }
                gained += bytes.size();
                received(part.size());
            }
            if (!ended)
                continue;
            if (!head)
                return {TryEnd::broken, gained, error ? error : brokenOff(fetch.what)};
            if (const auto target = redirectTarget(url, *head)) {
                if (hop >= maxContentRedirects || (url.scheme() == u"https" && target->scheme() != u"https")
                    || !Net::isAllowedURL(*target))
                    throw HubError(HubError::Kind::network,
                                   QStringLiteral("The download of %1 was sent to a place it may not go.").arg(fetch.what));
                url = *target;
                break; // the next hop
            }
            if (head->status != 200 && head->status != 206)
                throw statusError(*head, fetch.what);
            if (overflowed)
                return {TryEnd::paused, gained, {}};
            if (error)
                return {TryEnd::broken, gained, error};
            return {TryEnd::complete, gained, {}};
        }
    }
}

} // namespace

bool isSha256(const QString& etag)
{
    return etag.size() == 64
        && std::all_of(etag.begin(), etag.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

void fetchBlob(const BlobFetch& fetch, const CancelToken& cancel, const std::function<void(qint64 received)>& received)
{
    const QString partPath = fetch.blobPath + QStringLiteral(".incomplete");
    {
        PartFile part(partPath);
        // More than the file holds, or an unknown size: nothing of it can be trusted.
        if (fetch.size < 0 || part.size() > fetch.size)
            part.truncate();
        received(part.size());
        int fruitless = 0;
        while (fetch.size < 0 || part.size() < fetch.size) {
            const TryResult result = fetchOnce(fetch.url, part, fetch, cancel, received);
            if (result.end == TryEnd::complete) {
                if (fetch.size < 0)
                    break;
                if (part.size() < fetch.size && result.gained == 0)
                    throw HubError(HubError::Kind::network,
                                   QStringLiteral("The download of %1 ended before the whole file came.").arg(fetch.what));
                continue;
            }
            if (result.end == TryEnd::broken) {
                fruitless = result.gained > 0 ? 0 : fruitless + 1;
                if (fruitless >= maxFruitlessTries)
                    throw transferError(result.error);
            }
        }
        if (fetch.size >= 0 && part.size() != fetch.size)
            throw HubError(HubError::Kind::checksum,
                           QStringLiteral("The download of %1 brought %2 bytes instead of %3.")
                               .arg(fetch.what)
                               .arg(part.size())
                               .arg(fetch.size));
        if (isSha256(fetch.etag) && part.sha256() != fetch.etag) {
            QFile::remove(partPath);
            throw HubError(HubError::Kind::checksum,
                           QStringLiteral("The download of %1 does not match its checksum: it was damaged on the way. "
                                          "Try again.")
                               .arg(fetch.what));
        }
        part.sync();
    }
    if (::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(fetch.blobPath).constData()) != 0)
        throwFileError(errno, fetch.blobPath);
}

} // namespace tovik::hub
