#include "core/cleanup/cleanup_race.h"

namespace tovik {

std::shared_ptr<CleanupRace> CleanupRace::make()
{
    return std::shared_ptr<CleanupRace>(new CleanupRace);
}

CleanupRace::Outcome CleanupRace::run(CleanupTask first, HedgeFactory hedge, double hedgeAfter, double deadline)
{
    Continuation<Outcome> completion;
    {
        std::lock_guard guard(m_lock);
        m_continuation = completion;
        m_hedge = std::move(hedge);
    }
    add(first);

    // The timers are not cancelled when the race ends: one that fires later finds the race
    // done and does nothing. They keep the race alive until then.
    Clock& clock = Clock::current();
    auto self = shared_from_this();
    clock.after(hedgeAfter, [self] { self->launchHedge(); });
    clock.after(deadline, [self] { self->finish(Outcome::timeout()); });

    return completion.task().await();
}

QList<CleanupTask> CleanupRace::tasks() const
{
    std::lock_guard guard(m_lock);
    return m_tasks;
}

bool CleanupRace::hedged() const
{
    std::lock_guard guard(m_lock);
    return m_hedged;
}

void CleanupRace::add(const CleanupTask& task)
{
    int index = 0;
    bool lateHedge = false;
    {
        std::lock_guard guard(m_lock);
        ++m_running;
        index = int(m_tasks.size());
        m_tasks.append(task);
        lateHedge = m_done;
    }
    // A hedge whose launch overlapped the outcome may miss the owner's cancellation.
    if (lateHedge)
        task.cancel();
    auto self = shared_from_this();
    task.then([self, index](const CleanupTask& done) {
        if (auto error = done.error())
            self->onFailure(error);
        else
            self->finish(Outcome::success(done.await(), index));
    });
}

void CleanupRace::onFailure(std::exception_ptr error)
{
    bool stillRacing = false;
    {
        std::lock_guard guard(m_lock);
        --m_running;
        stillRacing = m_running != 0 || bool(m_hedge);
    }
    // A failure starts the hedge at once when it is still pending; with nothing left
    // running and nothing left to start, this failure is the outcome.
    if (stillRacing)
        launchHedge();
    else
        finish(Outcome::failure(std::move(error)));
}

void CleanupRace::launchHedge()
{
    HedgeFactory factory;
    {
        std::lock_guard guard(m_lock);
        if (m_done || !m_hedge)
            return;
        factory = std::exchange(m_hedge, nullptr);
        m_hedged = true;
    }
    add(factory());
}

void CleanupRace::finish(Outcome outcome)
{
    std::optional<Continuation<Outcome>> completion;
    {
        std::lock_guard guard(m_lock);
        if (m_done)
            return;
        m_done = true;
        completion = std::exchange(m_continuation, std::nullopt);
    }
    completion->resume(std::move(outcome));
}

} // namespace tovik
