#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "core/store/dictation_store.h"
#include "core/store/sqlite_connection.h"

#include "support/test_support.h"

namespace tovik::test {

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Values of one column of a query, as text ("NULL" for NULL), for looking at the file itself.
inline QStringList columnTexts(Connection& c, const char* sql)
{
    QStringList values;
    auto statement = c.prepare(QByteArray(sql));
    while (statement.step())
        values.append(statement.isNull(0) ? QStringLiteral("NULL") : statement.text(0));
    return values;
}

inline DictationRecord dictation(const QDateTime& at, const char* inserted = nullptr)
{
    DictationRecord record(at, 1.5, true);
    if (inserted)
        record.insertedText = QString::fromUtf8(inserted);
    return record;
}

} // namespace tovik::test
