#pragma once

#include "core/concurrency/cancellation.h"
#include "core/concurrency/serial_queue.h"
#include "core/concurrency/task.h"
#include "core/providers/transcript.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tovik::STTProviderKit {

// Passes a cancel of the calling task on to `onCancel` for as long as it lives.
class CallerCancelHook {
public:
    explicit CallerCancelHook(std::function<void()> onCancel);
    ~CallerCancelHook();
    CallerCancelHook(const CallerCancelHook&) = delete;
    CallerCancelHook& operator=(const CallerCancelHook&) = delete;

private:
    CancelToken m_caller;
    std::uint64_t m_handler;
};

// A stream's finish(): hands a fresh continuation to `begin` on the stream's queue and waits
// for the transcript; a cancel of the calling task meanwhile cancels the stream. Neither the
// queued job nor the hook keeps the stream alive.
template <class Stream>
Transcript finishOnQueue(SerialQueue& queue, const std::weak_ptr<Stream>& weak,
                         void (Stream::*begin)(const Continuation<Transcript>&))
{
    const Continuation<Transcript> completion;
    const CallerCancelHook hook([weak] {
        if (auto self = weak.lock())
            self->cancel();
    });
    queue.async([weak, begin, completion] {
        if (auto self = weak.lock())
            (self.get()->*begin)(completion);
    });
    return completion.task().await();
}

} // namespace tovik::STTProviderKit
