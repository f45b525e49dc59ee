#include "core/store/sqlite_connection.h"

#include "core/store/folded_contains.h"
#include "core/store/sqlite_error.h"

#include <QFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik {

std::unique_ptr<Connection> Connection::open(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray name = path.isEmpty() ? QByteArrayLiteral(":memory:") : path.toUtf8();
    // A new history is the owner's only, whatever the umask; its journals take its mode.
    if (!path.isEmpty()) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }
    // The owner's serial queue is the only lock the connection needs.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close_v2(db);
        throw SqliteError(code, message);
    }
    std::unique_ptr<Connection> connection(new Connection(db));
    sqlite3_extended_result_codes(db, 1);
    // A write that meets another connection's lock (an export, a second process) waits
    // for it instead of failing at once, so no dictation is lost that way.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    connection->execute("PRAGMA foreign_keys = ON");
    // A deleted dictation's bytes are overwritten, not merely marked free, whatever the
    // library's default.
    connection->execute("PRAGMA secure_delete = ON");
    if (const int defined = FoldedContains::define(db); defined != SQLITE_OK)
        throw SqliteError(defined, QString::fromUtf8(sqlite3_errmsg(db)));
    return connection;
}

Connection::Connection(sqlite3* db)
    : m_db(db)
{
}

Connection::~Connection()
{
    for (auto& [sql, statement] : m_cache)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

void Connection::execute(const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw SqliteError(sqlite3_extended_errcode(m_db), text, QByteArray(sql));
    }
}

Statement Connection::cached(const QByteArray& sql)
{
    const std::string key = sql.toStdString();
    auto found = m_cache.find(key);
    if (found == m_cache.end())
        found = m_cache.emplace(key, compile(sql)).first;
    if (m_readOnly && !sqlite3_stmt_readonly(found->second))
        throw SqliteError(SQLITE_READONLY, QStringLiteral("attempt to write in a read-only access"), sql);
    return Statement(m_db, found->second, true);
}

Statement Connection::prepare(const QByteArray& sql)
{
    sqlite3_stmt* statement = compile(sql);
    if (m_readOnly && !sqlite3_stmt_readonly(statement)) {
        sqlite3_finalize(statement);
        throw SqliteError(SQLITE_READONLY, QStringLiteral("attempt to write in a read-only access"), sql);
    }
    return Statement(m_db, statement, false);
}

sqlite3_stmt* Connection::compile(const QByteArray& sql)
{
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr);
    if (code != SQLITE_OK)
        throw SqliteError(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
    return statement;
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

} // namespace tovik
