#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Strict reading of the JSON records the cloud speech services send: a missing key or null
// is absent, a present value of another type fails the whole record, and the failure text
// says where and why.
namespace tovik::wire {

// Thrown while decoding; callers turn it into their engine's protocol error.
struct DecodeFailure {
    QString description;
};

// The top-level object of a message; throws DecodeFailure for anything else.
QJsonObject parseObject(const QByteArray& bytes);

class Fields {
public:
    explicit Fields(QJsonObject object, QString path = {});

    std::optional<QString> string(const char* key) const;
    std::optional<double> number(const char* key) const;
    // A number without a fractional part that fits in 64 bits.
    std::optional<qint64> integer(const char* key) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<Fields> object(const char* key) const;
    std::optional<QStringList> strings(const char* key) const;
    std::optional<QList<qint64>> integers(const char* key) const;

    template <class T, class Read>
    std::optional<QList<T>> objects(const char* key, Read read) const
    {
        const auto items = array(key);
        if (!items)
            return std::nullopt;
        QList<T> out;
        out.reserve(items->size());
        for (qsizetype i = 0; i < items->size(); ++i)
            out.append(read(element(*items, i, key)));
        return out;
    }

    template <class T>
    T required(const std::optional<T>& value, const char* key) const
    {
        if (!value)
            missing(key);
        return *value;
    }

    bool contains(const char* key) const;

private:
    std::optional<QJsonValue> get(const char* key) const;
    std::optional<QJsonArray> array(const char* key) const;
    Fields element(const QJsonArray& items, qsizetype i, const char* key) const;
    QString where(const char* key) const;
    [[noreturn]] void mismatch(const QString& path, const char* expected) const;
    [[noreturn]] void missing(const char* key) const;

    QJsonObject m_object;
    QString m_path;
};

} // namespace tovik::wire
