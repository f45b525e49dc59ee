#pragma once

#include <functional>
#include <memory>

using AtspiAccessible = struct _AtspiAccessible;

namespace tovik::platform {

// libatspi is not thread-safe, and the screen reader walks from a worker while the
// inserter asks from the main thread; so one thread owns it all: the connection to the
// accessibility bus (on a main context of its own), the focus events, every call.
class AtspiThread {
public:
    // Started on first use; false when no accessibility bus could be reached.
    static AtspiThread& shared();
    bool available() const { return m_available; }

    // Runs fn on the thread and waits for it (at once when already there).
    void run(const std::function<void()>& fn);
    // Runs fn on the thread later, without waiting (releasing objects).
    void post(std::function<void()> fn);
    bool isCurrent() const;

    // The element that last gained the focus, with a reference for the caller; on the thread only.
    AtspiAccessible* lastFocused() const;

    ~AtspiThread();

private:
    AtspiThread();
    struct State;
    std::unique_ptr<State> m_state;
    bool m_available = false;
};

} // namespace tovik::platform
