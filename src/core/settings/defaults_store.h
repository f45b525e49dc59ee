#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tovik {

namespace detail {
class DefaultsDomain;
}

// The user-defaults database: named domains of key/value pairs, each kept in
// $XDG_CONFIG_HOME/Tovik/<domain>.json (default ~/.config/Tovik).
//
// A store object is a cheap handle that writes need not change (so they are const);
// every handle over one domain shares one copy in memory, so a write through one is
// seen at once through all of them, from any thread. Reads follow the file: a change
// another process (or a hand edit) made is seen by the next read. A write changes its
// own key over the file's current content and replaces the file atomically. The folder
// is 0700 and the files 0600. Every changed key is announced (SettingsChanges).
//
// Values are JSON, which keeps Booleans, numbers and strings apart. Raw data (byte
// blobs, such as the JSON documents of the settings) has no JSON type of its own and
// is stored as an object with one key, {"$data": "<base64>"}.
class DefaultsStore {
public:
    // The application's own domain, named by its bundle identifier.
    static DefaultsStore standard();
    // The named domain, or none for a name that could not be a file in the settings
    // folder (empty, or holding "/" or "..").
    static std::optional<DefaultsStore> named(const QString& name);
    static bool acceptsName(const QString& name);
    // Empties the named domain and deletes its file; a refused name changes nothing.
    static void removePersistentDomain(const QString& name);

    static QString standardDomainName();
    // The folder of the domain files.
    static QString folder();

    const QString& domainName() const { return m_name; }
    // Whether this is the shared standard instance rather than a domain opened by name.
    bool isStandard() const { return m_standard; }

    // The stored value as it is, undefined when absent (data reads as its tagged object).
    QJsonValue object(const QString& key) const;
    bool contains(const QString& key) const;
    // A stored string; none for anything else.
    std::optional<QString> string(const QString& key) const;
    // A stored Boolean, or a number read as non-zero; false for anything else.
    bool boolean(const QString& key) const;
    // A stored number, truncated toward zero, or a Boolean as 0 or 1; 0 for anything else.
    qint64 integer(const QString& key) const;
    // A stored array whose every element is a string; none for anything else.
    std::optional<QStringList> stringArray(const QString& key) const;
    // A stored object that is not raw data; none for anything else.
    std::optional<QJsonObject> dictionary(const QString& key) const;
    // Stored raw data; none for anything else.
    std::optional<QByteArray> data(const QString& key) const;

    // Stores any value; an undefined or null value removes the key.
    void setObject(const QString& key, const QJsonValue& value) const;
    void setString(const QString& key, const QString& value) const;
    void setBool(const QString& key, bool value) const;
    void setInteger(const QString& key, qint64 value) const;
    void setDouble(const QString& key, double value) const;
    void setStringArray(const QString& key, const QStringList& value) const;
    void setDictionary(const QString& key, const QJsonObject& value) const;
    void setData(const QString& key, const QByteArray& value) const;
    void remove(const QString& key) const;
    // Empties this store's domain and deletes its file.
    void removePersistentDomain() const;

    // Runs a write on the settings' own queue, off the calling thread, in the order asked:
    // for a choice whose file write (and its flush to the disk) must not hold the window up.
    // What it changes is announced once written, as a write from any thread is.
    static void writeLater(std::function<void()> write);
    // Waits for the writes queued so far.
    static void waitForWrites();

    // The tagged form of raw data, and its reading (none for any other value).
    static QJsonValue dataValue(const QByteArray& bytes);
    static std::optional<QByteArray> dataFromValue(const QJsonValue& value);

    // Two handles are equal when they are over the same domain file.
    bool operator==(const DefaultsStore& other) const { return m_domain == other.m_domain; }

private:
    DefaultsStore(QString name, bool standard);

    QString m_name;
    bool m_standard = false;
    std::shared_ptr<detail::DefaultsDomain> m_domain;
};

} // namespace tovik
