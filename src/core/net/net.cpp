#include "core/net/net.h"

#include "core/net/net_error.h"
#include "core/net/stt_error.h"

#include <curl/curl.h>

#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace tovik::Net {

namespace {

constexpr int errorBodyLimit = 2000; // user-perceived characters

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The bytes as UTF-8 text, or empty text when they are not valid UTF-8.
QString strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

int graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Everything one event stream needs between the session's callbacks.
struct SseReader {
    std::shared_ptr<EventChannel<SseEvent>> channel;
    ResponseCheck check;
    LineReader lines;
    SseParser parser;
    int status = 0;
    bool failing = false; // a status outside 2xx: the body is collected as the error text
    bool stopped = false;
    QString errorBody;
    int errorLength = 0;

    bool head(const HttpResponse& response)
    {
        status = response.status;
        if (!isSuccess(status)) {
            failing = true;
            return true;
        }
        if (!check)
            return true;
        try {
            check(response);
            return true;
        } catch (...) {
            channel->fail(std::current_exception());
            return false;
        }
    }

    bool line(const QByteArray& bytes)
    {
        const QString text = QString::fromUtf8(bytes);
        if (!failing) {
            if (auto event = parser.line(text))
                channel->push(std::move(*event));
            return true;
        }
        errorBody += text + u'\n';
        errorLength += graphemeCount(text) + 1;
        stopped = errorLength > errorBodyLimit;
        return !stopped;
    }

    // A line past the limit ends the stream with an error of its own.
    void overflow()
    {
        stopped = true;
        channel->fail(std::make_exception_ptr(
            NetError(int(CURLE_WRITE_ERROR),
                     QStringLiteral("An event line is longer than %1 bytes").arg(lines.maxLine()))));
    }

    void end(std::exception_ptr error)
    {
        if (error) {
            channel->fail(std::move(error));
            return;
        }
        if (!stopped) {
            if (auto last = lines.finish())
                line(*last);
        }
        if (failing)
            channel->fail(std::make_exception_ptr(STTError::http(status, errorBody)));
        else
            channel->finish();
    }
};

} // namespace

QString userAgent()
{
    static const QString agent = [] {
#ifdef TOVIK_VERSION
        QString version = QStringLiteral(TOVIK_VERSION);
#else
        QString version;
#endif
        if (version.isEmpty())
            version = QStringLiteral("dev");
        return QStringLiteral("Tovik/") + version + QStringLiteral(" (Linux)");
    }();
    return agent;
}

NetSession& session()
{
    return NetSession::shared();
}

Task<NetReply> data(HttpRequest request)
{
    Task<NetReply> raw = session().send(std::move(request), NetProbe::delegate());
    Continuation<NetReply> result;
    result.task().token().onCancel([raw] { raw.cancel(); });
    // Cancelling the task that waits for this request aborts the transfer too.
    const CancelToken caller = this_task::token();
    const auto handler = caller.onCancel([raw] { raw.cancel(); });
    raw.then([caller, handler](const Task<NetReply>&) { caller.removeHandler(handler); });
    raw.then([result](const Task<NetReply>& done) {
        if (const auto error = done.error()) {
            result.resumeThrowing(error);
            return;
        }
        NetReply reply = done.await();
        if (isSuccess(reply.response.status))
            result.resume(std::move(reply));
        else
            result.resumeThrowing(STTError::http(reply.response.status, strictUtf8(reply.body)));
    });
    return result.task();
}

SseStream sse(HttpRequest request, ResponseCheck check)
{
    auto channel = std::make_shared<EventChannel<SseEvent>>();
    auto reader = std::make_shared<SseReader>();
    reader->channel = channel;
    reader->check = std::move(check);
    const auto cancel = session().start(std::move(request), NetProbe::delegate(),
                                        NetSession::Stream{
                                            [reader](const HttpResponse& response) { return reader->head(response); },
                                            [reader](QByteArrayView bytes) {
                                                const bool more = reader->lines.feed(bytes, [&](const QByteArray& line) {
                                                    return reader->line(line);
                                                });
                                                if (reader->lines.overflowed())
                                                    reader->overflow();
                                                return more;
                                            },
                                            [reader](std::exception_ptr error) { reader->end(std::move(error)); },
                                        });
    channel->setOnStop(cancel);
    return SseStream(channel);
}

} // namespace tovik::Net
