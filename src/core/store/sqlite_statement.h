#pragma once

#include "core/store/sql_value.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

namespace tovik {

// One prepared statement. Values are always bound, never spliced into the SQL text.
// A statement borrowed from its connection's cache is reset and unbound when it goes away.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* statement, bool cached);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Parameters are numbered from 1.
    void bind(int index, const SqlValue& value);
    void bindAll(std::initializer_list<SqlValue> values);

    // Moves to the next row: true when one is ready, false when the statement is done.
    bool step();
    // Runs the statement to its end, for statements that return no rows.
    void run();

    // Columns of the current row, numbered from 0.
    int columnType(int column) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The text's UTF-8 bytes, valid until the next step or column call on this statement.
    QByteArrayView utf8(int column) const;
    SqlValue value(int column) const;

    QByteArray sql() const;

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    bool m_cached;
};

} // namespace tovik
