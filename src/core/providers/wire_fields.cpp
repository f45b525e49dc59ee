#include "core/providers/wire_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace tovik::wire {

namespace {

QString indexed(const QString& path, qsizetype i)
{
    return path + u'[' + QString::number(i) + u']';
}

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 2^63 is the first double that no longer fits.
    if (std::floor(number) != number || std::abs(number) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

} // namespace

QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodeFailure{QStringLiteral("not JSON: ") + error.errorString()};
    if (!document.isObject())
        throw DecodeFailure{QStringLiteral("expected an object at the top level")};
    return document.object();
}

Fields::Fields(QJsonObject object, QString path)
    : m_object(std::move(object))
    , m_path(std::move(path))
{
}

bool Fields::contains(const char* key) const
{
    return get(key).has_value();
}

std::optional<QString> Fields::string(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        mismatch(where(key), "a string");
    return value->toString();
}

std::optional<double> Fields::number(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    if (!value->isDouble())
        mismatch(where(key), "a number");
    return value->toDouble();
}

std::optional<qint64> Fields::integer(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    const auto whole = wholeNumber(*value);
    if (!whole)
        mismatch(where(key), "an integer");
    return whole;
}

std::optional<bool> Fields::boolean(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    if (!value->isBool())
        mismatch(where(key), "a Boolean");
    return value->toBool();
}

std::optional<Fields> Fields::object(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        mismatch(where(key), "an object");
    return Fields(value->toObject(), where(key));
}

std::optional<QStringList> Fields::strings(const char* key) const
{
    const auto items = array(key);
    if (!items)
        return std::nullopt;
    QStringList out;
    for (qsizetype i = 0; i < items->size(); ++i) {
        if (!items->at(i).isString())
            mismatch(indexed(where(key), i), "a string");
        out.append(items->at(i).toString());
    }
    return out;
}

std::optional<QList<qint64>> Fields::integers(const char* key) const
{
    const auto items = array(key);
    if (!items)
        return std::nullopt;
    QList<qint64> out;
    for (qsizetype i = 0; i < items->size(); ++i) {
        const auto whole = wholeNumber(items->at(i));
        if (!whole)
            mismatch(indexed(where(key), i), "an integer");
        out.append(*whole);
    }
    return out;
}

std::optional<QJsonValue> Fields::get(const char* key) const
{
    const auto value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

std::optional<QJsonArray> Fields::array(const char* key) const
{
    const auto value = get(key);
    if (!value)
        return std::nullopt;
    if (!value->isArray())
        mismatch(where(key), "an array");
    return value->toArray();
}

Fields Fields::element(const QJsonArray& items, qsizetype i, const char* key) const
{
    const QString path = indexed(where(key), i);
    if (!items.at(i).isObject())
        mismatch(path, "an object");
    return Fields(items.at(i).toObject(), path);
}

QString Fields::where(const char* key) const
{
    return m_path.isEmpty() ? QString::fromLatin1(key) : m_path + u'.' + QLatin1String(key);
}

void Fields::mismatch(const QString& path, const char* expected) const
{
    throw DecodeFailure{QStringLiteral("expected ") + QLatin1String(expected) + QStringLiteral(" at \"") + path
                        + u'"'};
}

void Fields::missing(const char* key) const
{
    throw DecodeFailure{QStringLiteral("no value for the key \"") + where(key) + u'"'};
}

} // namespace tovik::wire
