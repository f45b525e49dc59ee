#pragma once

#include "core/error.h"

#include <optional>

namespace tovik {

// A failure reported by SQLite: its result code and message, and the statement that met it.
class SqliteError final : public Error {
public:
    SqliteError(int code, const QString& message, const QByteArray& sql = {});
    // The extended result code (for example 787 for a foreign-key failure) and its family
    // (19, SQLITE_CONSTRAINT).
    int code() const { return m_code; }
    int primaryCode() const { return m_code & 0xff; }

private:
    int m_code;
};

// A row whose required column is NULL, missing or of a type the record cannot take.
class RowDecodingError final : public Error {
public:
    RowDecodingError(const QByteArray& table, const QByteArray& column);
};

// update() of a record whose id names no row.
class RecordNotFound final : public Error {
public:
    RecordNotFound(const QByteArray& table, std::optional<qint64> id);
};

} // namespace tovik
