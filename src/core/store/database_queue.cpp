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
    queue.m_turn.lock();
    queue.m_holder.store(std::this_thread::get_id());
}

DatabaseQueue::Turn::~Turn()
{
    m_queue.m_holder.store(std::thread::id());
    m_queue.m_turn.unlock();
}

void DatabaseQueue::rollback() noexcept
{
    // A failed COMMIT or a statement error may already have ended the transaction.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace tovik
