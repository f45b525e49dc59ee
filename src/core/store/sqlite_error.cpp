#include "core/store/sqlite_error.h"

namespace tovik {

namespace {
QString sqliteText(int code, const QString& message, const QByteArray& sql)
{
    QString text = QStringLiteral("SQLite error %1: %2").arg(code).arg(message);
    if (!sql.isEmpty())
        text += QStringLiteral(" - while executing `%1`").arg(QString::fromUtf8(sql));
    return text;
}
} // namespace

SqliteError::SqliteError(int code, const QString& message, const QByteArray& sql)
    : Error(sqliteText(code, message, sql))
    , m_code(code)
{
}

RowDecodingError::RowDecodingError(const QByteArray& table, const QByteArray& column)
    : Error(QStringLiteral("Could not read column %1 of a row of %2")
                .arg(QString::fromUtf8(column), QString::fromUtf8(table)))
{
}

RecordNotFound::RecordNotFound(const QByteArray& table, std::optional<qint64> id)
    : Error(id ? QStringLiteral("Record not found: %1 with id %2").arg(QString::fromUtf8(table)).arg(*id)
               : QStringLiteral("Record not found: %1 without an id").arg(QString::fromUtf8(table)))
{
}

} // namespace tovik
