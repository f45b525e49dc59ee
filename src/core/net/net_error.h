#pragma once

#include "core/error.h"

namespace tovik {

// A transfer that failed below HTTP: no network, refused connection, TLS failure, time-out,
// a connection lost mid-body. The text is the HTTP client's own.
class NetError final : public Error {
public:
    NetError(int code, QString description)
        : Error(std::move(description))
        , m_code(code)
    {
    }

    // The client's error code (a CURLcode).
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace tovik
