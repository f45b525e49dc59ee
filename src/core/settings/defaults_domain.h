#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <mutex>

namespace tovik::detail {

// One persistent domain as the whole process sees it: the values in memory behind a
// lock, read from the file once and written through on every change, so that every
// store object opened over the same file shares one view of it.
class DefaultsDomain {
public:
    // The one domain of this process stored at path (loaded on first use).
    static std::shared_ptr<DefaultsDomain> at(const QString& path);

    QJsonValue value(const QString& key) const;
    // Stores value under key; an undefined or null value removes the key.
    void setValue(const QString& key, const QJsonValue& value);
    // Forgets every value and deletes the file.
    void removeAll();

private:
    explicit DefaultsDomain(QString path);
    void load();
    void save() const;

    QString m_path;
    mutable std::mutex m_mutex;
    QJsonObject m_values;
};

} // namespace tovik::detail
