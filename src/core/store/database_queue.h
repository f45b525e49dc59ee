#pragma once

#include "core/store/sqlite_connection.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace tovik {

// One connection and the serial queue that runs every use of it, one at a time. Each
// access is synchronous: the calling thread waits for its turn and then runs the work
// itself, as a synchronous dispatch onto a serial queue does, so no access pays for a
// hop to another thread. Turns are taken in the order they were asked for, as a serial
// queue runs its work: a long read made of many accesses lets a search asked for meanwhile
// in after the access it is in, instead of taking the queue again before the search wakes.
// An access must not start another access of the same queue from inside its work: that
// fails instead of waiting for ever.
class DatabaseQueue {
public:
    DatabaseQueue(std::unique_ptr<Connection> connection, QString label);
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& label() const { return m_label; }

    // Runs fn(Connection&) where only statements that cannot write may be prepared.
    template <class Fn>
    auto read(Fn&& fn) -> decltype(fn(std::declval<Connection&>()))
    {
        Turn turn(*this);
        ReadOnlyScope scope(*m_connection);
        return fn(*m_connection);
    }

    // Runs fn(Connection&) in one transaction: committed when fn returns, rolled back
    // when it throws (and the error passed on). The write lock is taken at the start, so
    // a transaction that meets another writer waits for it (within the busy timeout).
    template <class Fn>
    auto write(Fn&& fn) -> decltype(fn(std::declval<Connection&>()))
    {
        Turn turn(*this);
        m_connection->execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn(std::declval<Connection&>()))>) {
                fn(*m_connection);
                m_connection->execute("COMMIT");
            } else {
                auto result = fn(*m_connection);
                m_connection->execute("COMMIT");
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

private:
    // Holds the queue for one access.
    class Turn {
    public:
        explicit Turn(DatabaseQueue& queue);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        DatabaseQueue& m_queue;
    };

    struct ReadOnlyScope {
        explicit ReadOnlyScope(Connection& c)
            : connection(c)
        {
            connection.setReadOnly(true);
        }
        ~ReadOnlyScope() { connection.setReadOnly(false); }
        Connection& connection;
    };

    void rollback() noexcept;

    std::unique_ptr<Connection> m_connection;
    QString m_label;
    std::mutex m_turns;
    std::condition_variable m_turnEnded;
    quint64 m_nextTicket = 0; // the ticket the next access asking takes
    quint64 m_serving = 0;    // the ticket whose access holds the queue, or is next to
    std::atomic<std::thread::id> m_holder{};
};

} // namespace tovik
