#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using AtspiAccessible = struct _AtspiAccessible;

namespace tovik::platform {

// libatspi is not thread-safe, and the screen reader walks from a worker while the
// inserter asks from the main thread; so one thread owns it all: the connection to the
// accessibility bus and every direct connection to an application (on a main context
// of its own), the focus events, every call. Callers wait for an answer only as long as
// their budget: a late answer counts as none, so a hung application cannot hang them.
class AtspiThread {
public:
    // How long a caller waits for one read when nothing shorter was asked for.
    static constexpr double defaultBudget = 0.5;

    // Started on first use; false when no accessibility bus could be reached.
    static AtspiThread& shared();
    bool available() const { return m_available; }

    // Runs fn on the thread and waits for it at most `budget` seconds. False when it did
    // not finish in time, or when the thread is still busy with a call that overran an
    // earlier budget or has ended at exit (then fn is not run at all). fn may run after a false return, so it
    // owns what it touches; on the thread itself it runs at once.
    bool run(std::function<void()> fn, double budget = defaultBudget);
    // The value fn gives, or none when it did not come within the budget.
    template <class T>
    std::optional<T> ask(std::function<std::optional<T>()> fn, double budget = defaultBudget)
    {
        auto slot = std::make_shared<std::optional<T>>();
        if (!run([slot, fn = std::move(fn)] { *slot = fn(); }, budget))
            return std::nullopt;
        return std::move(*slot);
    }
    // Runs fn on the thread later, without waiting (releasing objects); nothing once the
    // thread has ended at exit.
    void post(std::function<void()> fn);
    bool isCurrent() const;

    // The element that last gained the focus, with a reference for the caller; on the thread only.
    AtspiAccessible* lastFocused() const;
    // The element each application focused last, each with a reference for the caller; on
    // the thread only.
    std::vector<AtspiAccessible*> lastFocusedByApplication() const;
    // An element a search found focused stands as the last focused, as if its event had come:
    // the next look (the key's release after its press) need not walk again. On the thread only.
    void found(AtspiAccessible* element);

    ~AtspiThread();

private:
    AtspiThread();
    struct State;
    struct Call;
    void execute(const std::shared_ptr<Call>& call);
    std::unique_ptr<State> m_state;
    bool m_available = false;
};

} // namespace tovik::platform
