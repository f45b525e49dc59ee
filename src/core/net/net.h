#pragma once

#include "core/concurrency/task.h"
#include "core/net/http_request.h"
#include "core/net/net_session.h"
#include "core/net/sse_stream.h"
#include "core/net/url_policy.h"

#include <functional>

namespace tovik::Net {

// "Tovik/<version> (macOS)", the one header every request of the shared session carries.
QString userAgent();

// The shared session. Requests sent on it directly get their response whatever the status.
NetSession& session();

// One request on the shared session: the body and the response for a 2xx status; otherwise
// fails with STTError::http (status and the whole body as UTF-8 text, empty when it is not
// UTF-8). Transfer failures come as NetError, a URL that is not http(s) as STTError "No HTTP
// response", a refused plain-text URL as RefusedURLError. Metrics go to the calling task's
// NetProbe. Cancelling the returned task, or the task that called this, aborts the transfer.
Task<NetReply> data(HttpRequest request);

// Throws to refuse a 2xx response before any event is read.
using ResponseCheck = std::function<void(const HttpResponse&)>;

// A request whose body is read as server-sent events. Returns at once; the request runs in
// the background and feeds the stream. A status outside 2xx ends the stream with
// STTError::http carrying the body's first lines (a little over 2000 characters at most).
// The calling task's NetProbe, as of this call, gets the metrics.
SseStream sse(HttpRequest request, ResponseCheck check = {});

} // namespace tovik::Net
