#pragma once

#include "core/store/sqlite_statement.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tovik {

// One SQLite connection. It is not safe for concurrent use: its owner (DatabaseQueue)
// runs every use on one serial queue.
class Connection {
public:
    // How long a statement that meets another connection's lock waits before it fails.
    static constexpr int busyTimeoutMs = 5000;

    // Opens (and creates when missing) the file at path, or a private in-memory database
    // when path is empty. Foreign keys are enforced. Throws SqliteError.
    static std::unique_ptr<Connection> open(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs SQL text that takes no values (schema, transaction control).
    void execute(const char* sql);

    // A statement kept prepared for the life of the connection, for SQL that is run often.
    Statement cached(const QByteArray& sql);
    // A statement used once.
    Statement prepare(const QByteArray& sql);

    qint64 lastInsertRowId() const;
    int changes() const;
    sqlite3* handle() const { return m_db; }

    // While set, only statements that cannot write may be prepared.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    explicit Connection(sqlite3* db);
    sqlite3_stmt* compile(const QByteArray& sql);

    sqlite3* m_db;
    bool m_readOnly = false;
    std::unordered_map<std::string, sqlite3_stmt*> m_cache;
};

} // namespace tovik
