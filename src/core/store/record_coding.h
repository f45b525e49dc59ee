#pragma once

#include "core/store/sql_value.h"
#include "core/store/sqlite_error.h"
#include "core/store/sqlite_statement.h"
#include "core/store/stored_date.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <sqlite3.h>

namespace tovik {

namespace detail {

// How one field type becomes a column value and back. read() gives false for a value the
// field cannot take.
template <class T>
struct ColumnCodec;

template <>
struct ColumnCodec<QString> {
    static SqlValue write(const QString& v) { return v; }
    static bool read(const Statement& s, int c, QString& out)
    {
        if (s.columnType(c) != SQLITE_TEXT)
            return false;
        out = s.text(c);
        return true;
    }
};

template <>
struct ColumnCodec<double> {
    static SqlValue write(double v) { return v; }
    static bool read(const Statement& s, int c, double& out)
    {
        const int type = s.columnType(c);
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return false;
        out = s.real(c);
        return true;
    }
};

template <>
struct ColumnCodec<qint64> {
    static SqlValue write(qint64 v) { return v; }
    static bool read(const Statement& s, int c, qint64& out)
    {
        if (s.columnType(c) == SQLITE_INTEGER) {
            out = s.int64(c);
            return true;
        }
        // A whole real number is taken as the integer it is. The range is checked first:
        // converting a real beyond 64 bits (or NaN) is undefined.
        if (s.columnType(c) == SQLITE_FLOAT) {
            const double real = s.real(c);
            constexpr double limit = 9223372036854775808.0; // 2^63
            if (real >= -limit && real < limit && real == double(qint64(real))) {
                out = qint64(real);
                return true;
            }
        }
        return false;
    }
};

template <>
struct ColumnCodec<bool> {
    static SqlValue write(bool v) { return qint64(v ? 1 : 0); }
    static bool read(const Statement& s, int c, bool& out)
    {
        const int type = s.columnType(c);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return false;
        out = s.real(c) != 0;
        return true;
    }
};

template <>
struct ColumnCodec<QDateTime> {
    static SqlValue write(const QDateTime& v) { return storedDateText(v); }
    static bool read(const Statement& s, int c, QDateTime& out)
    {
        if (s.columnType(c) != SQLITE_TEXT)
            return false;
        auto date = dateFromStoredText(s.text(c));
        if (!date)
            return false;
        out = *date;
        return true;
    }
};

template <class T>
struct ColumnCodec<std::optional<T>> {
    static SqlValue write(const std::optional<T>& v) { return v ? ColumnCodec<T>::write(*v) : SqlValue{}; }
    static bool read(const Statement& s, int c, std::optional<T>& out)
    {
        if (s.isNull(c)) {
            out.reset();
            return true;
        }
        T value{};
        if (!ColumnCodec<T>::read(s, c, value))
            return false;
        out = std::move(value);
        return true;
    }
};

} // namespace detail

// The keyed coding of a record over its table: one column per field, named after it.
// It is the only way a record becomes column values and a row becomes a record.
template <class Record>
class RecordCoding {
public:
    struct Column {
        QByteArray name;
        std::function<SqlValue(const Record&)> write;
        std::function<bool(const Statement&, int, Record&)> read;
        QByteArray expression; // what a read selects in place of the column; empty: the column
    };

    template <class T>
    static Column column(const char* name, T Record::*field)
    {
        return Column{
            name,
            [field](const Record& r) { return detail::ColumnCodec<T>::write(r.*field); },
            [field](const Statement& s, int c, Record& r) { return detail::ColumnCodec<T>::read(s, c, r.*field); },
            {},
        };
    }

    RecordCoding(QByteArray table, std::vector<Column> columns)
        : m_table(std::move(table))
        , m_columns(std::move(columns))
    {
        QByteArrayList names, marks, sets;
        QByteArrayList selected;
        for (const auto& column : m_columns) {
            names.append(quoted(column.name));
            selected.append(column.expression.isEmpty() ? quoted(column.name) : column.expression);
            marks.append(QByteArrayLiteral("?"));
            if (column.name != "id")
                sets.append(quoted(column.name) + " = ?");
        }
        m_columnsSql = selected.join(", ");
        m_select = "SELECT " + m_columnsSql + " FROM " + quoted(m_table);
        m_insert = "INSERT INTO " + quoted(m_table) + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
        m_update = "UPDATE " + quoted(m_table) + " SET " + sets.join(", ") + " WHERE \"id\" = ?";
    }

    // The same coding over the named columns alone, in the table's order: a row read through
    // it leaves every other field at the record's default. Unknown names are ignored.
    RecordCoding subset(const QByteArrayList& names) const
    {
        std::vector<Column> kept;
        for (const auto& column : m_columns)
            if (names.contains(column.name))
                kept.push_back(column);
        return RecordCoding(m_table, std::move(kept));
    }

    // The same coding, its reads taking the named field from an SQL expression over the row
    // (a column read only where another column asks for it, for one).
    RecordCoding reading(const QByteArray& name, const QByteArray& expression) const
    {
        std::vector<Column> columns = m_columns;
        for (auto& column : columns)
            if (column.name == name)
                column.expression = expression;
        return RecordCoding(m_table, std::move(columns));
    }

    const QByteArray& table() const { return m_table; }
    int columnCount() const { return int(m_columns.size()); }
    // "SELECT <every column> FROM <table>", to be followed by conditions.
    const QByteArray& selectSql() const { return m_select; }
    // The same with more values after the columns (decode() reads the columns alone).
    QByteArray selectSql(const QByteArray& more) const
    {
        return "SELECT " + m_columnsSql + ", " + more + " FROM " + quoted(m_table);
    }
    // Inserts every column, the id too (NULL lets the database choose one).
    const QByteArray& insertSql() const { return m_insert; }
    // Sets every column but the id of the row whose id is the last parameter.
    const QByteArray& updateSql() const { return m_update; }

    // Reads the current row of a statement made from selectSql(). Throws RowDecodingError.
    Record decode(const Statement& statement) const
    {
        Record record;
        for (int i = 0; i < int(m_columns.size()); ++i)
            if (!m_columns[i].read(statement, i, record))
                throw RowDecodingError(m_table, m_columns[i].name);
        return record;
    }

    void bindInsert(Statement& statement, const Record& record) const
    {
        int index = 1;
        for (const auto& column : m_columns)
            statement.bind(index++, column.write(record));
    }

    void bindUpdate(Statement& statement, const Record& record, qint64 id) const
    {
        int index = 1;
        for (const auto& column : m_columns)
            if (column.name != "id")
                statement.bind(index++, column.write(record));
        statement.bind(index, id);
    }

private:
    static QByteArray quoted(const QByteArray& name) { return '"' + name + '"'; }

    QByteArray m_table;
    std::vector<Column> m_columns;
    QByteArray m_columnsSql, m_select, m_insert, m_update;
};

} // namespace tovik
