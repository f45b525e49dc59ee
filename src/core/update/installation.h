#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace tovik::AppUpdate {

// Calls a function once, whoever calls first; safe across threads.
template <class T>
class Once {
public:
    explicit Once(std::function<void(T)> f)
        : m_f(std::move(f))
    {
    }
    void run(T value)
    {
        std::function<void(T)> f;
        {
            std::lock_guard lock(m_mutex);
            f = std::exchange(m_f, nullptr);
        }
        if (f)
            f(std::move(value));
    }

private:
    std::mutex m_mutex;
    std::function<void(T)> m_f;
};

// One install run: work that replaces the installed program, run once in the background.
// Its outcome reaches every party that asks, and the quit path can wait for it with a
// limit. The work calls mayStartSwap() just before it touches the installed files; once a
// quit-time wait has given up, that answers false and the work stops without touching
// anything. Knows nothing of programs or builds.
class Installation : public std::enable_shared_from_this<Installation> {
public:
    using Block = std::function<void()>;
    using Deliver = std::function<void(Block)>;
    // Null on success, else the error the work threw.
    using Outcome = std::exception_ptr;
    using Work = std::function<void(Installation&)>;

    enum class QuitWait { finished, abandoned, cutShort };

    // Starts the work on a thread of its own and returns at once. Completions and replies
    // go through `deliver` (by default the main thread's event loop).
    static std::shared_ptr<Installation> start(Work work, Deliver deliver = onMain);
    // Waits for the work's thread to end, the work and what it holds gone with it. The
    // process must not tear down what the work uses (the crypto library at exit) under it.
    ~Installation();

    // Called once with the outcome, always through deliver, never from inside whenDone.
    void whenDone(std::function<void(Outcome)> completion);
    bool mayStartSwap();
    // Replies once: finished when the run ends first; abandoned when `limit` seconds pass
    // before the swap began; cutShort when the swap is still going `grace` seconds later.
    void waitForQuit(double limit, double grace, std::function<void(QuitWait)> reply);
    // Blocks until the work's thread has ended (at once when it has); the quit path calls
    // it before the process exits. Not from the work itself.
    void join();

    static void onMain(Block block);

private:
    explicit Installation(Deliver deliver);
    void finish(Outcome outcome);

    std::mutex m_mutex;
    std::mutex m_joinMutex;
    std::thread m_thread;
    Deliver m_deliver;
    bool m_done = false;
    Outcome m_outcome;
    std::vector<std::function<void(Outcome)>> m_waiters;
    bool m_swapping = false;
    bool m_abandoned = false;
};

} // namespace tovik::AppUpdate
