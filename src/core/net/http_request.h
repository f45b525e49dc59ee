#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <optional>

#include <utility>

namespace tovik {

using HttpHeader = std::pair<QByteArray, QByteArray>;

// The value of the first header with that name (any letter case), or an empty array.
QByteArray headerValue(const QList<HttpHeader>& headers, QByteArrayView name);

// One outgoing request: what the HTTP helpers send and what opens a WebSocket.
struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    QList<HttpHeader> headers;
    QByteArray body;
    // Seconds without any data (or without a connection) after which the request fails.
    double timeout = 30;
    // Seconds after which the request fails whatever is still arriving; none: `timeout`.
    std::optional<double> deadline;
    // The most body bytes, counted after decoding, taken before the request fails.
    qint64 maxBodyBytes = defaultMaxBodyBytes;
    // Off: a redirect is the response (its Location read by the caller), for a client that
    // decides itself where to go on, as the model hub's does.
    bool followRedirects = true;

    // Enough for the largest transcript with its word timings, far below what would strain
    // memory; a compressed body is measured as it inflates.
    static constexpr qint64 defaultMaxBodyBytes = 8 * 1024 * 1024;

    // Replaces every header of that name (any letter case) with this one.
    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }

    bool operator==(const HttpRequest&) const = default;
};

// The head of an HTTP response.
struct HttpResponse {
    int status = 0;
    QUrl url; // where the response came from, after any redirects
    QList<HttpHeader> headers;

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }

    bool operator==(const HttpResponse&) const = default;
};

} // namespace tovik
