#pragma once

#include "core/concurrency/serial_queue.h"
#include "core/store/sqlite_connection.h"

#include <QString>
#include <exception>
#include <memory>

namespace tovik {

// One connection and the serial queue that runs every use of it. Each access is
// synchronous: the calling thread waits for its turn and its result. An access must not
// start another access of the same queue from inside its work.
class DatabaseQueue {
public:
    DatabaseQueue(std::unique_ptr<Connection> connection, QString label);
    DatabaseQueue(const DatabaseQueue&) = delete;
    DatabaseQueue& operator=(const DatabaseQueue&) = delete;

    const QString& label() const { return m_queue.label(); }

    // Runs fn(Connection&) where only statements that cannot write may be prepared.
    template <class Fn>
    auto read(Fn&& fn) -> decltype(fn(std::declval<Connection&>()))
    {
        return m_queue.sync([this, &fn]() -> decltype(fn(std::declval<Connection&>())) {
            ReadOnlyScope scope(*m_connection);
            return fn(*m_connection);
        });
    }

    // Runs fn(Connection&) in one transaction: committed when fn returns, rolled back
    // when it throws (and the error passed on). The write lock is taken at the start, so
    // a transaction that meets another writer waits for it (within the busy timeout).
    template <class Fn>
    auto write(Fn&& fn) -> decltype(fn(std::declval<Connection&>()))
    {
        return m_queue.sync([this, &fn]() -> decltype(fn(std::declval<Connection&>())) {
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
        });
    }

private:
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

    // Declared first so that it outlives the queue whose thread uses it.
    std::unique_ptr<Connection> m_connection;
    SerialQueue m_queue;
};

} // namespace tovik
