#pragma once

#include "core/concurrency/clock.h"
#include "core/concurrency/life.h"

#include <functional>
#include <memory>

namespace tovik {

// The shell's view of the dictation controller's activity, and the restart into a staged
// update that waits for it: a restart asked for while the user dictates runs only after
// 5 quiet seconds of idle, and the updater is told the user is busy until then.
// Main thread only; the delayed restart comes back to the main thread.
class RestartWhenIdle {
public:
    enum class Activity { idle, listening, processing };
    static constexpr double quiet = 5.0;

    // The restart itself (installs the staged update and relaunches).
    explicit RestartWhenIdle(std::function<void()> restart);
    ~RestartWhenIdle();

    // Every activity the controller reports.
    void activityChanged(Activity activity);
    // A restart into the update: now when idle, else once idle again for `quiet` seconds.
    void restartToUpdate();
    // What the updater asks before it relaunches.
    bool isBusy() const;

    Activity activity() const { return m_activity; }
    bool waitsForIdle() const { return m_restartWhenIdle; }

private:
    std::function<void()> m_restart;
    Activity m_activity = Activity::idle;
    double m_activityChanged = 0;
    bool m_restartWhenIdle = false;
    Timer m_pending;
    Life m_life;
};

} // namespace tovik
