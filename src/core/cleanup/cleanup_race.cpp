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

    // Timers and the requests' continuations hold the race weakly: its owner keeps it alive
    // for as long as run() lasts, and a request still running afterwards (or never ending)
    // does not keep it, nor it the request.
    Clock& clock = Clock::current();
    const std::weak_ptr<CleanupRace> weak = weak_from_this();
    const Timer hedgeTimer = clock.after(hedgeAfter, [weak] {
        if (auto self = weak.lock())
            self->launchHedge();
    });
    const Timer deadlineTimer = clock.after(deadline, [weak] {
        if (auto self = weak.lock())
            self->finish(Outcome::timeout());
    });

    Outcome outcome = completion.task().await();
    hedgeTimer.cancel();
    deadlineTimer.cancel();
    return outcome;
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
    task.then([weak = weak_from_this(), index](const CleanupTask& done) {
        auto self = weak.lock();
        if (!self)
            return;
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
