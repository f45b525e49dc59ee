#include "core/update/download.h"

#include "core/concurrency/clock.h"
#include "core/net/net.h"
#include "core/net/net_error.h"
#include "core/update/update_failure.h"
#include "core/update/update_files.h"

#include <QFile>

#include <curl/curl.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace tovik::AppUpdate {

namespace {

// The state of one download; every callback reaches it under the mutex. Only the first
// failure counts, and once the archive is saved nothing can fail it any more.
struct Download {
    QString file;
    QString part;
    int64_t maxBytes = 0;
    std::mutex mutex;
    std::optional<Failure> failure;
    bool saved = false;
    int fd = -1;
    int64_t written = 0;
    int status = 0;
    std::function<void()> cancelTransfer;
    Continuation<void> continuation;

    // Records the first failure and stops the transfer; false when one was recorded already.
    bool stop(const Failure& f)
    {
        std::function<void()> cancel;
        {
            std::lock_guard lock(mutex);
            if (failure || saved)
                return false;
            failure = f;
            cancel = cancelTransfer;
        }
        if (cancel)
            cancel();
        return true;
    }

    void closePart()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    void finish(std::exception_ptr error)
    {
        std::unique_lock lock(mutex);
        if (!failure && !saved) {
            if (error) {
                QString detail;
                try {
                    std::rethrow_exception(error);
                } catch (const NetError& e) {
                    detail = e.code() == CURLE_OPERATION_TIMEDOUT ? QStringLiteral("the connection timed out") : e.description();
                } catch (const Error& e) {
                    detail = e.description();
                } catch (...) {
                    detail = QStringLiteral("nothing arrived");
                }
                failure = Failure::download(detail);
            } else {
                save();
            }
        }
        closePart();
        if (!saved)
            ::unlink(QFile::encodeName(part).constData());
        const auto outcome = failure;
        lock.unlock();
        if (outcome)
            continuation.resumeThrowing(*outcome);
        else
            continuation.resume();
    }

    // Moves the finished archive into place; under the mutex.
    void save()
    {
        if (status != 200) {
            failure = Failure::download(QStringLiteral("the server answered ") + QString::number(status));
            return;
        }
        if (written > maxBytes) {
            failure = Failure::tooLarge(maxBytes);
            return;
        }
        if (fd >= 0 && ::fsync(fd) != 0) {
            failure = Failure::download(QStringLiteral("couldn't save it (") + systemText(errno) + QLatin1Char(')'));
            return;
        }
        closePart();
        // Never over an existing file.
        if (::renameat2(AT_FDCWD, QFile::encodeName(part).constData(), AT_FDCWD, QFile::encodeName(file).constData(), RENAME_NOREPLACE) != 0) {
            failure = Failure::download(QStringLiteral("couldn't save it (") + systemText(errno) + QLatin1Char(')'));
            return;
        }
        saved = true;
    }
};

} // namespace

QString tookTooLongText(double timeout)
{
    const auto minutes = int64_t(std::ceil(timeout / 60));
    return QStringLiteral("it took over ") + QString::number(minutes) + QStringLiteral(" minute") + (minutes == 1 ? QString() : QStringLiteral("s"));
}

Task<void> download(const QUrl& url, const QString& file, int64_t maxBytes, double timeout)
{
    auto d = std::make_shared<Download>();
    d->file = file;
    d->part = file + QStringLiteral(".part");
    d->maxBytes = maxBytes;
    const Task<void> task = d->continuation.task();

    const CancelToken caller = this_task::token();
    if (caller.isCancelled()) {
        d->continuation.resumeThrowing(Failure::download(QStringLiteral("cancelled")));
        return task;
    }
    d->fd = ::open(QFile::encodeName(d->part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (d->fd < 0) {
        d->continuation.resumeThrowing(Failure::download(QStringLiteral("couldn't save it (") + systemText(errno) + QLatin1Char(')')));
        return task;
    }

    HttpRequest request;
    request.url = url;
    request.timeout = std::min(timeout, 60.0);
    request.deadline = timeout + 30; // our own limit below speaks first
    request.maxBodyBytes = maxBytes * 2 + (1 << 20);
    request.setHeader("Cache-Control", "no-cache");

    NetSession::Stream stream;
    stream.head = [d](const HttpResponse& response) {
        {
            std::lock_guard lock(d->mutex);
            d->status = response.status;
        }
        if (response.status != 200) {
            d->stop(Failure::download(QStringLiteral("the server answered ") + QString::number(response.status)));
            return false;
        }
        bool ok = false;
        const qint64 announced = response.header("Content-Length").toLongLong(&ok);
        if (ok && announced > d->maxBytes) {
            d->stop(Failure::tooLarge(d->maxBytes));
            return false;
        }
        return true;
    };
    stream.body = [d](QByteArrayView bytes) {
        std::unique_lock lock(d->mutex);
        if (d->failure)
            return false;
        d->written += bytes.size();
        if (d->written > d->maxBytes) {
            lock.unlock();
            d->stop(Failure::tooLarge(d->maxBytes));
            return false;
        }
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(d->fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const QString reason = systemText(errno);
                lock.unlock();
                d->stop(Failure::download(QStringLiteral("couldn't save it (") + reason + QLatin1Char(')')));
                return false;
            }
            done += n;
        }
        return true;
    };
    stream.end = [d](std::exception_ptr error) { d->finish(error); };

    const auto cancel = Net::session().start(request, nullptr, std::move(stream));
    {
        std::lock_guard lock(d->mutex);
        d->cancelTransfer = cancel;
    }
    // Only the transfer's handlers own the download. The timer and the cancel handlers hold
    // it weakly: the task's own token lives inside the download, so a strong hold there
    // would keep it (and its transfer) alive for ever once it ended.
    const std::weak_ptr<Download> weak = d;
    const auto stopWith = [weak](const QString& reason) {
        if (const auto download = weak.lock())
            download->stop(Failure::download(reason));
    };
    Clock::current().after(timeout, [stopWith, timeout] { stopWith(tookTooLongText(timeout)); });
    caller.onCancel([stopWith] { stopWith(QStringLiteral("cancelled")); });
    task.token().onCancel([stopWith] { stopWith(QStringLiteral("cancelled")); });
    return task;
}

} // namespace tovik::AppUpdate
