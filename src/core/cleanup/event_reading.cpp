#include "core/cleanup/event_reading.h"

// GCC 12 takes the optional event name moved out of the event queue for uninitialized.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "core/net/net.h"
#pragma GCC diagnostic pop

namespace tovik {

void readEventData(const HttpRequest& request, const ResponseCheck& check,
                   const std::function<void(const QString& data)>& onData)
{
    SseStream stream = Net::sse(request, check);
    while (const auto event = stream.next())
        onData(event->data);
}

} // namespace tovik
