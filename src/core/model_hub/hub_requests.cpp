#include "core/model_hub/hub_requests.h"

#include "core/error_text.h"
#include "core/model_hub/hub_cache.h"
#include "core/net/net_error.h"
#include "core/net/net_session.h"
#include "core/net/url_policy.h"

#include <algorithm>

namespace tovik::hub {

namespace {

constexpr int maxMetadataRedirects = 10;

double secondsFrom(const char* variable)
{
    bool ok = false;
    const double seconds = qEnvironmentVariable(variable).toDouble(&ok);
    // A day at most: curl counts in whole seconds and milliseconds of a long.
    return ok && seconds > 0 ? std::clamp(seconds, 1.0, 86'400.0) : 10.0;
}

// A blob's name comes from the hub and becomes a file name: only a plain name will do.
bool isBlobName(const QString& etag)
{
    return etag.size() <= 128 && isValidFileName(etag) && !etag.contains(u'/');
}

NetReply sendWaiting(HttpRequest request, const CancelToken& cancel)
{
    const Task<NetReply> task = NetSession::shared().send(std::move(request));
    const auto handler = cancel.onCancel([task] { task.cancel(); });
    try {
        NetReply reply = task.await();
        cancel.removeHandler(handler);
        return reply;
    } catch (...) {
        cancel.removeHandler(handler);
        throw transferError(std::current_exception());
    }
}

} // namespace

QUrl resolveURL(const QString& endpoint, const QString& repo, const QString& revision, const QString& file)
{
    // A branch may hold a '/' ("refs/pr/1"), which the hub takes encoded.
    const QString encodedRevision = QString::fromLatin1(QUrl::toPercentEncoding(revision));
    return QUrl(endpoint + u'/' + repo + QStringLiteral("/resolve/") + encodedRevision + u'/' + file, QUrl::StrictMode);
}

QString normalizedEtag(QByteArrayView value)
{
    QByteArray etag = value.trimmed().toByteArray();
    if (etag.startsWith("W/"))
        etag.remove(0, 2);
    if (etag.size() >= 2 && etag.startsWith('"') && etag.endsWith('"'))
        etag = etag.mid(1, etag.size() - 2);
    return QString::fromLatin1(etag);
}

FileMetadata fileMetadata(const QUrl& url, const QString& what, const CancelToken& cancel)
{
    QUrl current = url;
    for (int hop = 0;; ++hop) {
        HttpRequest request;
        request.url = current;
        request.method = "HEAD";
        request.setHeader("Accept-Encoding", "identity");
        request.timeout = metadataTimeout();
        request.followRedirects = false;
        const NetReply reply = sendWaiting(std::move(request), cancel);
        const HttpResponse& response = reply.response;
        const QByteArray location = response.header("Location");
        const bool redirect = response.status / 100 == 3 && !location.isEmpty();
        const QUrl target = current.resolved(QUrl::fromEncoded(location));
        // A renamed repository answers with a path on the hub itself: followed. Any other
        // redirect leads to the content, and its own head carries the metadata.
        if (redirect && QUrl::fromEncoded(location).host().isEmpty() && hop < maxMetadataRedirects) {
            current = target;
            continue;
        }
        if (!redirect && response.status / 100 != 2)
            throw statusError(response, what);

        FileMetadata metadata;
        metadata.commit = QString::fromLatin1(response.header("X-Repo-Commit")).trimmed();
        const QByteArray linkedEtag = response.header("X-Linked-Etag");
        metadata.etag = normalizedEtag(linkedEtag.isEmpty() ? response.header("ETag") : linkedEtag);
        const QByteArray linkedSize = response.header("X-Linked-Size");
        bool ok = false;
        const qint64 size = (linkedSize.isEmpty() ? response.header("Content-Length") : linkedSize).toLongLong(&ok);
        metadata.size = ok && size >= 0 ? size : -1;
        metadata.location = redirect ? target : current;
        if (metadata.commit.isEmpty() || metadata.etag.isEmpty())
            throw HubError(HubError::Kind::network,
                           QStringLiteral("The model hub's answer for %1 did not name its version: a proxy or a firewall "
                                          "may stand between this computer and the hub.")
                               .arg(what));
        if (!isCommitHash(metadata.commit) || !isBlobName(metadata.etag))
            throw HubError(HubError::Kind::damaged,
                           QStringLiteral("The model hub's answer for %1 could not be used: it named its version in an "
                                          "unknown form.")
                               .arg(what));
        return metadata;
    }
}

HubError statusError(const HttpResponse& response, const QString& what)
{
    // The hub says why in a header of its own; a missing or private repository is a 401.
    const QByteArray code = response.header("X-Error-Code");
    if (code == "RepoNotFound" || code == "RevisionNotFound" || code == "EntryNotFound" || response.status == 404)
        return HubError(HubError::Kind::notFound, QStringLiteral("The model hub has no file %1.").arg(what));
    if (response.status == 401 || response.status == 403)
        return HubError(HubError::Kind::refused,
                        QStringLiteral("The model hub refused the download of %1 (status %2): the model may be gated or private.")
                            .arg(what)
                            .arg(response.status));
    return HubError(HubError::Kind::network,
                    QStringLiteral("The model hub answered with status %1 for %2.").arg(response.status).arg(what));
}

HubError transferError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HubError& hub) {
        return hub;
    } catch (const Cancelled&) {
        return HubError(HubError::Kind::cancelled, QStringLiteral("The download was cancelled."));
    } catch (...) {
        return HubError(HubError::Kind::network,
                        QStringLiteral("The model could not be downloaded: %1.").arg(errorText(std::current_exception())));
    }
}

double metadataTimeout()
{
    return secondsFrom("HF_HUB_ETAG_TIMEOUT");
}

double downloadTimeout()
{
    return secondsFrom("HF_HUB_DOWNLOAD_TIMEOUT");
}

} // namespace tovik::hub
