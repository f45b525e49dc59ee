#pragma once

#include "core/concurrency/task.h"
#include "core/net/stt_error.h"
#include "core/providers/transcript.h"

#include <optional>
#include <variant>

namespace tovik::STTProviderKit {

// The one outcome of a live stream and the finish() that waits for it, whichever comes
// first: an outcome known before finish() answers it at once, and one known after answers
// the finish() that waits. Lives on the stream's queue.
class StreamOutcome {
public:
    using Outcome = std::variant<Transcript, STTError>;

    // A finish() arrived. Answers it at once when the outcome is known, and refuses it when
    // another already waits; returns whether it now waits.
    bool wait(const Continuation<Transcript>& waiter);
    // Keeps the first outcome; returns false for any later one, which is dropped.
    bool settle(Outcome outcome);
    // Hands the kept outcome to the finish() that waits, if any.
    void answer();

private:
    static void resume(const Continuation<Transcript>& waiter, const Outcome& outcome);

    std::optional<Continuation<Transcript>> m_waiter;
    std::optional<Outcome> m_outcome;
};

} // namespace tovik::STTProviderKit
