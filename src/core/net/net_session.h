#pragma once

#include "core/concurrency/task.h"
#include "core/net/http_request.h"
#include "core/net/net_probe.h"

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>

namespace tovik {

struct NetReply {
    QByteArray body;
    HttpResponse response;
};

// The program's one HTTP session: a libcurl multi handle driven by a thread of its own, so
// that every request shares one cache of connections, host names and TLS sessions (at most
// 6 connections per host; further requests wait for a free one). Requests fail after
// `timeout` seconds without data; they carry the one "User-Agent" header unless they set
// their own; nothing is written to disk. Redirects are followed, each hop checked with
// Net::isAllowedURL.
class NetSession {
public:
    // What a streamed transfer hands its owner, on the session's thread. The callbacks must
    // not block: every transfer of the program waits while one runs.
    struct Stream {
        // The response head, before the first body bytes (or at the end when there are none).
        // Returning false stops the transfer.
        std::function<bool(const HttpResponse&)> head;
        // Body bytes as they arrive. Returning false stops the transfer.
        std::function<bool(QByteArrayView)> body;
        // Called once at the end: null on success and after a stop asked by head or body;
        // otherwise the error (NetError, Cancelled, RefusedURLError, STTError "No HTTP response").
        std::function<void(std::exception_ptr)> end;
    };

    static NetSession& shared();

    // Starts a transfer; the returned function cancels it (end then gets Cancelled). The
    // delegate, when given, records the transfer's metrics once it finishes.
    std::function<void()> start(HttpRequest request, std::shared_ptr<NetProbe::Delegate> delegate, Stream stream);

    // One whole request: the body and the response head whatever the status. Cancelling the
    // task aborts the transfer.
    Task<NetReply> send(HttpRequest request, std::shared_ptr<NetProbe::Delegate> delegate = {});

    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

private:
    NetSession();
    ~NetSession() = default; // never called: the session lives as long as the process

    struct Impl;
    Impl* m_impl;
};

} // namespace tovik
