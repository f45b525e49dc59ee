#include "core/store/sqlite_statement.h"

#include "core/store/sqlite_error.h"

#include <sqlite3.h>

namespace tovik {

Statement::Statement(sqlite3* db, sqlite3_stmt* statement, bool cached)
    : m_db(db)
    , m_statement(statement)
    , m_cached(cached)
{
}

Statement::~Statement()
{
    if (!m_statement)
        return;
    if (m_cached) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    } else {
        sqlite3_finalize(m_statement);
    }
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_cached(other.m_cached)
{
}

void Statement::bind(int index, const SqlValue& value)
{
    int code = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        code = sqlite3_bind_null(m_statement, index);
    } else if (const auto* integer = std::get_if<qint64>(&value)) {
        code = sqlite3_bind_int64(m_statement, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        code = sqlite3_bind_double(m_statement, index, *real);
    } else {
        const QByteArray utf8 = std::get<QString>(value).toUtf8();
        code = sqlite3_bind_text64(m_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (code != SQLITE_OK)
        fail(code);
}

void Statement::bindAll(std::initializer_list<SqlValue> values)
{
    int index = 1;
    for (const auto& value : values)
        bind(index++, value);
}

bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    fail(code);
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

bool Statement::isNull(int column) const
{
    return columnType(column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

SqlValue Statement::value(int column) const
{
    switch (columnType(column)) {
    case SQLITE_NULL:
        return std::monostate{};
    case SQLITE_INTEGER:
        return int64(column);
    case SQLITE_FLOAT:
        return real(column);
    default:
        return text(column);
    }
}

QByteArray Statement::sql() const
{
    return QByteArray(sqlite3_sql(m_statement));
}

void Statement::fail(int code) const
{
    // The extended code of the connection says more (a constraint's kind) than the step's.
    const int extended = sqlite3_extended_errcode(m_db);
    throw SqliteError(extended ? extended : code, QString::fromUtf8(sqlite3_errmsg(m_db)), sql());
}

} // namespace tovik
