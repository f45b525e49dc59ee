#pragma once

#include "core/net/event_channel.h"
#include "core/net/sse_parser.h"

#include <memory>

namespace tovik {

// The reading end of a server-sent-event request (Net::sse). Events come in order, then the
// stream ends normally or with an error. Dropping the stream, or cancel(), stops the request.
class SseStream {
public:
    explicit SseStream(std::shared_ptr<EventChannel<SseEvent>> channel)
        : m_channel(std::move(channel))
    {
    }
    SseStream(SseStream&& other) noexcept = default;
    SseStream& operator=(SseStream&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_channel = std::move(other.m_channel);
        }
        return *this;
    }
    ~SseStream() { cancel(); }

    // Blocks until the next event; none at the normal end; throws the error the stream ended
    // with, or Cancelled when the waiting task is cancelled.
    std::optional<SseEvent> next() { return m_channel ? m_channel->next() : std::nullopt; }

    void cancel()
    {
        if (m_channel)
            m_channel->stop();
    }

private:
    std::shared_ptr<EventChannel<SseEvent>> m_channel;
};

} // namespace tovik
