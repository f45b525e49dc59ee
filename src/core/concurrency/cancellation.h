#pragma once

#include "core/error.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tovik {

// Thrown by work that stops because it was cancelled.
class Cancelled : public Error {
public:
    Cancelled()
        : Error(QStringLiteral("Cancelled"))
    {
    }
};

// Thrown when a deadline passes before the work is done.
class TimedOut : public Error {
public:
    TimedOut()
        : Error(QStringLiteral("Timed out"))
    {
    }
};

// A shared cancellation flag with handlers that run once, on the thread that cancels.
class CancelToken {
public:
    CancelToken();

    bool isCancelled() const;
    void cancel() const;
    // Runs fn when the token is cancelled, at once if it already is. Returns an id for removeHandler.
    std::uint64_t onCancel(std::function<void()> fn) const;
    // After this returns the handler neither runs nor is running (it waits for a run on
    // another thread to end): call it before what the handler refers to dies.
    void removeHandler(std::uint64_t id) const;

    bool operator==(const CancelToken& other) const { return m_state == other.m_state; }

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tovik
