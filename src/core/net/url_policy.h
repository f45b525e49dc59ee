#pragma once

#include "core/error.h"

#include <QUrl>

namespace tovik {

// A URL the network helpers refuse to use: plain http and ws go out in the clear, so they
// are allowed only to this machine (the local servers of development and tests).
class RefusedURLError final : public Error {
public:
    explicit RefusedURLError(const QUrl& url);
};

namespace Net {

// "localhost", 127.0.0.0/8, ::1 and ::ffff:127.x.x.x.
bool isLoopbackHost(const QString& host);

// https and wss to any host; http and ws to a loopback host only; nothing else.
bool isAllowedURL(const QUrl& url);

} // namespace Net

} // namespace tovik
