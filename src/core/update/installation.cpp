#include "core/update/installation.h"

#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"

#include <thread>

namespace tovik::AppUpdate {

Installation::Installation(Deliver deliver)
    : m_deliver(std::move(deliver))
{
}

Installation::~Installation()
{
    // The last holder may be a reply running on the work's own thread, which cannot wait
    // for itself: that thread is left to end on its own.
    if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    join();
}

std::shared_ptr<Installation> Installation::start(Work work, Deliver deliver)
{
    std::shared_ptr<Installation> run(new Installation(std::move(deliver)));
    // The thread holds the run by address only: the run outlives it, since its end waits
    // for the thread.
    run->m_thread = std::thread([self = run.get(), work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            work(*self);
        } catch (...) {
            outcome = std::current_exception();
        }
        work = nullptr; // what the work holds goes before the run says it is done
        self->finish(outcome);
    });
    return run;
}

void Installation::join()
{
    std::lock_guard lock(m_joinMutex);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void Installation::finish(Outcome outcome)
{
    std::vector<std::function<void(Outcome)>> waiters;
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_outcome = outcome;
        waiters.swap(m_waiters);
    }
    for (auto& waiter : waiters)
        m_deliver([waiter = std::move(waiter), outcome] { waiter(outcome); });
}

void Installation::whenDone(std::function<void(Outcome)> completion)
{
    Outcome outcome;
    {
        std::lock_guard lock(m_mutex);
        if (!m_done) {
            m_waiters.push_back(std::move(completion));
            return;
        }
        outcome = m_outcome;
    }
    m_deliver([completion = std::move(completion), outcome] { completion(outcome); });
}

bool Installation::mayStartSwap()
{
    std::lock_guard lock(m_mutex);
    if (!m_abandoned)
        m_swapping = true;
    return !m_abandoned;
}

void Installation::waitForQuit(double limit, double grace, std::function<void(QuitWait)> reply)
{
    auto once = std::make_shared<Once<QuitWait>>(std::move(reply));
    whenDone([once](Outcome) { once->run(QuitWait::finished); });
    auto self = shared_from_this();
    Clock::current().after(limit, [self, once, grace] {
        {
            std::unique_lock lock(self->m_mutex);
            if (!self->m_done && !self->m_swapping) {
                self->m_abandoned = true;
                lock.unlock();
                self->m_deliver([once] { once->run(QuitWait::abandoned); });
                return;
            }
        }
        Clock::current().after(grace, [self, once] { self->m_deliver([once] { once->run(QuitWait::cutShort); }); });
    });
}

void Installation::onMain(Block block)
{
    MainThread::post(std::move(block));
}

} // namespace tovik::AppUpdate
