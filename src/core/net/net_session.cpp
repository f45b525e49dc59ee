#include "core/net/net_session.h"

#include "core/concurrency/clock.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/net.h"
#include "core/net/net_error.h"
#include "core/net/url_policy.h"
#include "core/net/stt_error.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tovik {

namespace {

constexpr long maxConnectionsPerHost = 6;
constexpr long maxRedirects = 16;

// One request on its way: the easy handle and everything it points at. Touched only on the
// session's thread once started.
struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request; // keeps the body alive: curl reads it in place
    std::shared_ptr<NetProbe::Delegate> delegate;
    NetSession::Stream stream;
    char errorText[CURL_ERROR_SIZE] = {};
    double startedAt = 0;
    QList<HttpHeader> responseHeaders;
    int lastStatus = 0; // of the response whose headers are coming in
    bool headDelivered = false;
    bool stopped = false;
    std::optional<QUrl> refusedURL;
    std::optional<QUrl> redirectedFrom; // set when refusedURL is a redirect to another origin
    qint64 bodyBytes = 0;
    bool tooLarge = false;
    bool ended = false;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    void end(std::exception_ptr error)
    {
        if (ended)
            return;
        ended = true;
        if (stream.end)
            stream.end(std::move(error));
    }

    HttpResponse response() const
    {
        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = int(status);
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            response.url = QUrl::fromEncoded(QByteArray(effective));
        response.headers = responseHeaders;
        return response;
    }

    // Hands the head over once; false when the owner wants no more.
    bool deliverHead()
    {
        if (!headDelivered) {
            headDelivered = true;
            if (stream.head && !stream.head(response()))
                stopped = true;
        }
        return !stopped;
    }

    TransferMetrics metrics() const
    {
        const auto seconds = [this](CURLINFO info) {
            curl_off_t microseconds = 0;
            curl_easy_getinfo(easy, info, &microseconds);
            return double(microseconds) / 1e6;
        };
        TransferMetrics metrics;
        // Its own copy: the URL stays with the transfer on the network thread while the metrics
        // go to another, and a string shared between them is freed inside Qt, whose reference
        // count ThreadSanitizer cannot see.
        metrics.host = request.url.host();
        metrics.host.detach();
        metrics.startedAt = startedAt;
        curl_easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &metrics.newConnections);
        const double secured = seconds(CURLINFO_APPCONNECT_TIME_T);
        metrics.connected = secured > 0 ? secured : seconds(CURLINFO_CONNECT_TIME_T);
        metrics.requestSent = seconds(CURLINFO_PRETRANSFER_TIME_T);
        metrics.firstByte = seconds(CURLINFO_STARTTRANSFER_TIME_T);
        return metrics;
    }
};

QUrl effectiveURL(const Transfer& transfer)
{
    char* effective = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
    return QUrl::fromEncoded(QByteArray(effective ? effective : ""));
}

// Where a redirect leads, resolved against the URL it came from.
QUrl redirectTarget(const Transfer& transfer, const QByteArray& location)
{
    return effectiveURL(transfer).resolved(QUrl::fromEncoded(location));
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->responseHeaders.clear(); // a new response: after a redirect or an interim 1xx
        transfer->lastStatus = line.split(' ').value(1).toInt();
        return size * count;
    }
    const auto colon = line.indexOf(':');
    if (colon <= 0)
        return size * count;
    const QByteArray name = line.left(colon).trimmed();
    const QByteArray value = line.mid(colon + 1).trimmed();
    // A redirect is checked before curl follows it, so that a refused URL is not even looked up.
    if (transfer->request.followRedirects && transfer->lastStatus / 100 == 3
        && name.compare("Location", Qt::CaseInsensitive) == 0) {
        const QUrl target = redirectTarget(*transfer, value);
        const QUrl from = effectiveURL(*transfer);
        if (!Net::isAllowedRedirect(from, target)) {
            transfer->refusedURL = target;
            if (Net::isAllowedURL(target))
                transfer->redirectedFrom = from;
            return CURL_WRITEFUNC_ERROR;
        }
    }
    transfer->responseHeaders.append({name, value});
    return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    // Counted as decoded: a small compressed body may inflate without end.
    transfer->bodyBytes += qint64(size * count);
    if (transfer->bodyBytes > transfer->request.maxBodyBytes) {
        transfer->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    try {
        if (!transfer->deliverHead())
            return CURL_WRITEFUNC_ERROR;
        if (transfer->stream.body && !transfer->stream.body(QByteArrayView(data, qsizetype(size * count)))) {
            transfer->stopped = true;
            return CURL_WRITEFUNC_ERROR;
        }
    } catch (const std::exception& error) {
        // Nothing may unwind through curl; the transfer ends with the failure instead.
        Log::error(QStringLiteral("HTTP body handler failed: ") + QString::fromUtf8(error.what()));
        transfer->stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

// Called before every request goes out, redirects included.
int beforeRequest(void* user, char*, char*, int, int)
{
    auto* transfer = static_cast<Transfer*>(user);
    char* effective = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effective);
    const QUrl url = QUrl::fromEncoded(QByteArray(effective ? effective : ""));
    if (Net::isAllowedURL(url))
        return CURL_PREREQFUNC_OK;
    transfer->refusedURL = url;
    return CURL_PREREQFUNC_ABORT;
}

void configure(Transfer& transfer, CURLSH* share)
{
    CURL* easy = transfer.easy;
    const HttpRequest& request = transfer.request;
    const long timeout = std::max(1L, long(std::ceil(request.timeout)));
    const long deadlineMs = std::max(1L, long(std::ceil(request.deadline.value_or(request.timeout) * 1000)));
    const bool encrypted = request.url.scheme().toLower() == u"https";

    curl_easy_setopt(easy, CURLOPT_URL, request.url.toEncoded().constData());
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay within the origin (checked as each one comes in); never down to http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, encrypted ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    // No CURLOPT_PIPEWAIT: a request never waits for another request's connection (the
    // hedged cleanup must leave at its time while the first request hangs).
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, Net::userAgent().toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeout);
    // A server that trickles a byte now and then cannot hold a request for ever.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, deadlineMs);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, beforeRequest);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);

    const QByteArray method = request.method.toUpper();
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || !request.body.isEmpty()) {
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        if (method == "POST" || !request.body.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
        }
    }

    bool hasExpect = false;
    for (const auto& [name, value] : request.headers) {
        hasExpect = hasExpect || name.compare("Expect", Qt::CaseInsensitive) == 0;
        // "Name;" is curl's way to send a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        transfer.headerList = curl_slist_append(transfer.headerList, line.constData());
    }
    if (!hasExpect) // no 100-continue round trip before an upload
        transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
}

} // namespace

struct NetSession::Impl {
    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    std::mutex mutex;
    std::vector<std::function<void()>> commands;
    std::map<CURL*, std::shared_ptr<Transfer>> active;
    std::thread thread;

    void post(std::function<void()> command)
    {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
        }
        curl_multi_wakeup(multi);
    }

    void add(const std::shared_ptr<Transfer>& transfer)
    {
        transfer->startedAt = Clock::current().uptime();
        active.emplace(transfer->easy, transfer);
        curl_multi_add_handle(multi, transfer->easy);
    }

    // Takes the transfer out of the multi handle and records its metrics; false when it had
    // already finished.
    bool retire(const std::shared_ptr<Transfer>& transfer)
    {
        if (active.erase(transfer->easy) == 0)
            return false;
        curl_multi_remove_handle(multi, transfer->easy);
        if (transfer->delegate)
            transfer->delegate->didFinishCollecting(transfer->metrics());
        return true;
    }

    void finish(CURL* easy, CURLcode code)
    {
        const auto found = active.find(easy);
        if (found == active.end())
            return;
        std::shared_ptr<Transfer> transfer = found->second;
        retire(transfer);
        endWith(*transfer, code);
    }

    static void endWith(Transfer& transfer, CURLcode code)
    {
        if (code == CURLE_OK) {
            if (transfer.response().status == 0) {
                transfer.end(std::make_exception_ptr(STTError::protocolError(QStringLiteral("No HTTP response"))));
                return;
            }
            transfer.deliverHead();
            transfer.end(nullptr);
        } else if (transfer.tooLarge) {
            transfer.end(std::make_exception_ptr(
                NetError(int(CURLE_FILESIZE_EXCEEDED), QStringLiteral("The response body is larger than %1 bytes")
                                                            .arg(transfer.request.maxBodyBytes))));
        } else if (transfer.stopped) {
            transfer.end(nullptr);
        } else if (transfer.refusedURL) {
            transfer.end(std::make_exception_ptr(transfer.redirectedFrom
                                                     ? RefusedURLError(*transfer.refusedURL, *transfer.redirectedFrom)
                                                     : RefusedURLError(*transfer.refusedURL)));
        } else {
            const QString text = transfer.errorText[0] ? QString::fromUtf8(transfer.errorText)
                                                       : QString::fromUtf8(curl_easy_strerror(code));
            transfer.end(std::make_exception_ptr(NetError(int(code), text)));
        }
    }

    // Runs one of our own steps; a failure in a callback it reaches is logged, and the
    // session goes on.
    template <class Fn>
    static void guarded(Fn&& fn)
    {
        try {
            fn();
        } catch (...) {
            Log::error(QStringLiteral("HTTP session: ") + errorText(std::current_exception()));
        }
    }

    void loop()
    {
        for (;;) {
            std::vector<std::function<void()>> jobs;
            {
                std::lock_guard lock(mutex);
                jobs.swap(commands);
            }
            for (auto& job : jobs)
                guarded(job);
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                CURL* easy = message->easy_handle;
                const CURLcode code = message->data.result;
                guarded([&] { finish(easy, code); });
            }
            {
                std::lock_guard lock(mutex);
                if (!commands.empty())
                    continue;
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

NetSession::NetSession()
    : m_impl(new Impl)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_impl->multi = curl_multi_init();
    curl_multi_setopt(m_impl->multi, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
    m_impl->share = curl_share_init();
    curl_share_setopt(m_impl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_impl->thread = std::thread([impl = m_impl] { impl->loop(); });
    m_impl->thread.detach();
}

NetSession& NetSession::shared()
{
    static NetSession* session = new NetSession;
    return *session;
}

std::function<void()> NetSession::start(HttpRequest request, std::shared_ptr<NetProbe::Delegate> delegate, Stream stream)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    // The address is parsed afresh, so that the session's thread holds the only reference
    // to its texts: one shared with the caller's strings would be freed here (inside
    // QUrl) while the caller drops its own copy, ordered only by a count the race detector
    // cannot see.
    transfer->request.url = QUrl::fromEncoded(transfer->request.url.toEncoded());
    transfer->delegate = std::move(delegate);
    transfer->stream = std::move(stream);

    const QUrl& url = transfer->request.url;
    const QString scheme = url.scheme().toLower();
    std::exception_ptr refusal;
    if (scheme != u"http" && scheme != u"https")
        refusal = std::make_exception_ptr(STTError::protocolError(QStringLiteral("No HTTP response")));
    else if (!Net::isAllowedURL(url))
        refusal = std::make_exception_ptr(RefusedURLError(url));
    if (refusal) {
        m_impl->post([transfer, refusal] { transfer->end(refusal); });
        return [] {};
    }

    transfer->easy = curl_easy_init();
    configure(*transfer, m_impl->share);
    m_impl->post([impl = m_impl, transfer] { impl->add(transfer); });

    return [impl = m_impl, weak = std::weak_ptr<Transfer>(transfer)] {
        impl->post([impl, weak] {
            if (const auto transfer = weak.lock()) {
                impl->retire(transfer);
                transfer->end(std::make_exception_ptr(Cancelled()));
            }
        });
    };
}

Task<NetReply> NetSession::send(HttpRequest request, std::shared_ptr<NetProbe::Delegate> delegate)
{
    Continuation<NetReply> result;
    auto reply = std::make_shared<NetReply>();
    const auto cancel = start(std::move(request), std::move(delegate),
                              Stream{
                                  [reply](const HttpResponse& head) {
                                      reply->response = head;
                                      return true;
                                  },
                                  [reply](QByteArrayView bytes) {
                                      reply->body.append(bytes);
                                      return true;
                                  },
                                  [reply, result](std::exception_ptr error) {
                                      if (error)
                                          result.resumeThrowing(error);
                                      else
                                          result.resume(std::move(*reply));
                                  },
                              });
    result.task().token().onCancel(cancel);
    return result.task();
}

} // namespace tovik
