#pragma once

#include "core/concurrency/task.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_kit_cancel.h"

#include <utility>

namespace tovik::OpenAITranscribeAPI {

// Runs the operation in a task of its own and returns its result, or throws
// STTError::timeout() once `seconds` pass on the current clock first; the operation is then
// cancelled and waited for, so it must stop promptly when cancelled. Cancelling the calling
// task cancels the operation. Blocks the calling thread.
template <class Operation>
auto withTimeout(double seconds, Operation&& operation) -> decltype(operation())
{
    using T = decltype(operation());
    const Task<T> work = Task<T>::run(std::forward<Operation>(operation));
    const Task<T> bounded = withDeadline(work, seconds);
    const STTProviderKit::CallerCancelHook hook([bounded] { bounded.cancel(); });
    try {
        return bounded.await();
    } catch (const TimedOut&) {
        // The operation has been cancelled; let it end before answering.
        try {
            work.await();
        } catch (...) {
        }
        throw STTError::timeout();
    } catch (...) {
        try {
            work.await();
        } catch (...) {
        }
        throw;
    }
}

} // namespace tovik::OpenAITranscribeAPI
