#pragma once

#include "core/error.h"

#include <QUrl>

namespace tovik {

// A URL the network helpers refuse to use: plain http and ws go out in the clear, so they
// are allowed only to this machine (the local servers of development and tests).
class RefusedURLError final : public Error {
public:
    explicit RefusedURLError(const QUrl& url);
    // A redirect from `from` to a URL of another origin.
    RefusedURLError(const QUrl& url, const QUrl& from);
};

namespace Net {

// "localhost", 127.0.0.0/8, ::1 and ::ffff:127.x.x.x.
bool isLoopbackHost(const QString& host);

// https and wss to any host; http and ws to a loopback host only; nothing else.
bool isAllowedURL(const QUrl& url);

// Whether both URLs have the same scheme, host and port (the scheme's default when none).
bool sameOrigin(const QUrl& a, const QUrl& b);

// Whether a response from `from` may send the request on to `to`: an allowed URL of the
// same origin. Keys in headers and dictated text in bodies never follow a redirect to
// another host, and an https request never goes on in the clear.
bool isAllowedRedirect(const QUrl& from, const QUrl& to);

} // namespace Net

} // namespace tovik
