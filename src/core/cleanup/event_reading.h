#pragma once

#include "core/net/http_request.h"

#include <QString>
#include <functional>

namespace tovik {

// Throws to refuse a successful response before any event is read.
using ResponseCheck = std::function<void(const HttpResponse&)>;

// Sends the request on the shared session and hands the data of each server-sent event to
// onData, in order, until the body ends. Errors of the request (HTTP status, transport,
// the check) and of onData end the reading and the request, and reach the caller.
void readEventData(const HttpRequest& request, const ResponseCheck& check,
                   const std::function<void(const QString& data)>& onData);

} // namespace tovik
