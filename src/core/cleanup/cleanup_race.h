#pragma once

#include "core/cleanup/cleanup_output.h"
#include "core/concurrency/task.h"

#include <QList>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tovik {

// One running or finished model request.
using CleanupTask = Task<CleanupOutput>;

// Waits for the first good answer to one cleanup request: the request already running,
// raced against one identical request started after a delay (the hedge, or at once when
// the first fails) and bounded by a deadline. The race starts requests but never cancels
// them; its owner cancels every task the race holds once run() returns. One race serves
// one request and is not reused; its owner holds it (make()) at least while run() lasts.
class CleanupRace final : public std::enable_shared_from_this<CleanupRace> {
public:
    struct Outcome {
        enum class Kind { success, failure, timeout };

        Kind kind = Kind::timeout;
        // success: the answer and the index in tasks() of the request that gave it.
        std::optional<CleanupOutput> output;
        int winner = -1;
        // failure: the error of the request whose failure ended the race.
        std::exception_ptr error;

        static Outcome success(CleanupOutput output, int winner) { return {Kind::success, std::move(output), winner, {}}; }
        static Outcome failure(std::exception_ptr error) { return {Kind::failure, std::nullopt, -1, std::move(error)}; }
        static Outcome timeout() { return {}; }
    };

    // Starts the hedge request and returns its task.
    using HedgeFactory = std::function<CleanupTask()>;

    static std::shared_ptr<CleanupRace> make();

    // Blocks until the outcome. Both times are seconds on the current clock, counted from
    // this call; they are positive. Never throws.
    Outcome run(CleanupTask first, HedgeFactory hedge, double hedgeAfter, double deadline);

    // Every launched request in launch order: the first, then the hedge.
    QList<CleanupTask> tasks() const;
    // Whether the hedge was launched.
    bool hedged() const;

private:
    CleanupRace() = default;

    void add(const CleanupTask& task);
    void onFailure(std::exception_ptr error);
    void launchHedge();
    void finish(Outcome outcome);

    mutable std::mutex m_lock;
    bool m_done = false;
    // Launched requests that have not failed (a success does not count down).
    int m_running = 0;
    QList<CleanupTask> m_tasks;
    HedgeFactory m_hedge;
    std::optional<Continuation<Outcome>> m_continuation;
    bool m_hedged = false;
};

} // namespace tovik
