#include "core/store/database_queue.h"

#include "core/store/sqlite_error.h"

#include <sqlite3.h>

namespace tovik {

DatabaseQueue::DatabaseQueue(std::unique_ptr<Connection> connection, QString label)
    : m_connection(std::move(connection))
    , m_label(std::move(label))
{
}

DatabaseQueue::Turn::Turn(DatabaseQueue& queue)
    : m_queue(queue)
{
    if (queue.m_holder.load() == std::this_thread::get_id())
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("database access from inside an access of the same queue"));
    std::unique_lock lock(queue.m_turns);
    const quint64 ticket = queue.m_nextTicket++;
    queue.m_turnEnded.wait(lock, [&queue, ticket] { return queue.m_serving == ticket; });
    queue.m_holder.store(std::this_thread::get_id());
}

DatabaseQueue::Turn::~Turn()
{
    m_queue.m_holder.store(std::thread::id());
    {
        const std::lock_guard lock(m_queue.m_turns);
        ++m_queue.m_serving;
    }
    m_queue.m_turnEnded.notify_all();
}

void DatabaseQueue::rollback() noexcept
{
    // A failed COMMIT or a statement error may already have ended the transaction.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace tovik
