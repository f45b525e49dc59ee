// The export's JSON form.
#include "core/export/data_export.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tovik::DataExport {

namespace {

bool allFinite(const QJsonValue& value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return std::all_of(object.begin(), object.end(), [](const QJsonValue& v) { return allFinite(v); });
    }
    return true;
}

// Qt's writer keeps object keys sorted, leaves "/" and non-ASCII text unescaped and
// writes numbers in their shortest exact form.
QByteArray indented(const QJsonValue& value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
    // A lone value: written inside an array, then taken out of it.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2) + '\n';
}

} // namespace

QByteArray json(const QJsonValue& value)
{
    if (!allFinite(value))
        throw Failure(QStringLiteral("Couldn't encode the data: a number is not finite"));
    return indented(value);
}

QString isoDate(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

QByteArray pretty(const QByteArray& bytes)
{
    // Parsed inside an array, so that any top-level value (not only objects and arrays)
    // is read; text that is one value and nothing more is JSON.
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson('[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return bytes;
    return indented(document.array().first());
}

} // namespace tovik::DataExport
