#include "core/providers/stream_outcome.h"

#include <utility>

namespace tovik::STTProviderKit {

bool StreamOutcome::wait(const Continuation<Transcript>& waiter)
{
    if (m_outcome) {
        resume(waiter, *m_outcome);
        return false;
    }
    if (m_waiter) {
        waiter.resumeThrowing(STTError::protocolError(QStringLiteral("finish() called twice")));
        return false;
    }
    m_waiter = waiter;
    return true;
}

bool StreamOutcome::settle(Outcome outcome)
{
    if (m_outcome)
        return false;
    m_outcome = std::move(outcome);
    return true;
}

void StreamOutcome::answer()
{
    if (!m_outcome || !m_waiter)
        return;
    const Continuation<Transcript> waiter = *std::exchange(m_waiter, std::nullopt);
    resume(waiter, *m_outcome);
}

void StreamOutcome::resume(const Continuation<Transcript>& waiter, const Outcome& outcome)
{
    if (const auto* transcript = std::get_if<Transcript>(&outcome))
        waiter.resume(*transcript);
    else
        waiter.resumeThrowing(std::get<STTError>(outcome));
}

} // namespace tovik::STTProviderKit
