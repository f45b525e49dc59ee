#include "core/store/database_queue.h"

#include <sqlite3.h>

namespace tovik {

DatabaseQueue::DatabaseQueue(std::unique_ptr<Connection> connection, QString label)
    : m_connection(std::move(connection))
    , m_queue(std::move(label))
{
}

void DatabaseQueue::rollback() noexcept
{
    // A failed COMMIT or a statement error may already have ended the transaction.
    if (!sqlite3_get_autocommit(m_connection->handle()))
        sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace tovik
