#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

#include "core/settings/defaults_store.h"
#include "core/settings/setting_enums.h"

// The kinds of stored value and how each falls back when absent or of the wrong type.
// Every setting of the catalogue is one constant of one of these kinds: calling it reads
// the setting afresh (`TovikSettings::soundsEnabled()`), write() stores it, and keys()
// names the stored keys it depends on, which is what observers and views follow.
// Each kind names its value type as Value.
namespace tovik::TovikSettings {

DefaultsStore defaults();

// A Boolean whose absent or unreadable value reads as `fallback`. Default-on settings
// also take the numbers 0 and 1; default-off settings read any number as non-zero.
struct BoolSetting {
    using Value = bool;
    const QString& key;
    bool fallback;

    bool operator()() const;
    void write(bool value) const { defaults().setBool(key, value); }
    QStringList keys() const { return {key}; }
};

// An enumeration stored by raw value; only an exact raw value selects its case.
template <class E>
struct EnumSetting {
    using Value = E;
    const QString& key;
    E fallback;

    E operator()() const
    {
        const auto stored = defaults().string(key);
        return stored ? fromRawValue<E>(*stored).value_or(fallback) : fallback;
    }
    void write(E value) const { defaults().setString(key, rawValue(value)); }
    QStringList keys() const { return {key}; }
};

// An enumeration whose older single key still decides while its own key is absent:
// oldCase when the old key holds exactly oldValue, else the fallback. The old key is
// never written.
template <class E>
struct MigratedEnumSetting {
    using Value = E;
    const QString& key;
    E fallback;
    const QString& oldKey;
    QStringView oldValue;
    E oldCase;

    E operator()() const
    {
        const DefaultsStore store = defaults();
        if (store.contains(key)) {
            const auto stored = store.string(key);
            return stored ? fromRawValue<E>(*stored).value_or(fallback) : fallback;
        }
        const auto old = store.string(oldKey);
        return old && *old == oldValue ? oldCase : fallback;
    }
    void write(E value) const { defaults().setString(key, rawValue(value)); }
    QStringList keys() const { return {key, oldKey}; }
};

// A string that may be absent; writing none removes the key.
struct OptionalStringSetting {
    using Value = std::optional<QString>;
    const QString& key;

    std::optional<QString> operator()() const { return defaults().string(key); }
    void write(const std::optional<QString>& value) const;
    QStringList keys() const { return {key}; }
};

// A whole number; anything else reads as 0.
struct IntegerSetting {
    using Value = qint64;
    const QString& key;

    qint64 operator()() const { return defaults().integer(key); }
    void write(qint64 value) const { defaults().setInteger(key, value); }
    QStringList keys() const { return {key}; }
};

// A list of strings; anything but an array of strings reads as the empty list.
struct WordListSetting {
    using Value = QStringList;
    const QString& key;

    QStringList operator()() const { return defaults().stringArray(key).value_or(QStringList{}); }
    void write(const QStringList& value) const { defaults().setStringArray(key, value); }
    QStringList keys() const { return {key}; }
};

// A set of strings, stored as an array in sorted order.
struct WordSetSetting {
    using Value = QSet<QString>;
    const QString& key;

    QSet<QString> operator()() const;
    void write(const QSet<QString>& value) const;
    QStringList keys() const { return {key}; }
};

// A map of string to whole number; one value that is not a whole number spoils it all.
struct WordCountSetting {
    using Value = QMap<QString, qint64>;
    const QString& key;

    QMap<QString, qint64> operator()() const;
    void write(const QMap<QString, qint64>& value) const;
    QStringList keys() const { return {key}; }
};

// A JSON document stored as data, through the document type's own coding; a missing
// or undecodable document reads as decode() of nothing.
template <class T, QByteArray (*encode)(const T&), T (*decode)(const QByteArray&)>
struct DocumentSetting {
    using Value = T;
    const QString& key;

    T operator()() const { return decode(defaults().data(key).value_or(QByteArray{})); }
    void write(const T& value) const { defaults().setData(key, encode(value)); }
    QStringList keys() const { return {key}; }
};

// A number of seconds kept only as an on/off switch: on (or absent) reads as `seconds`,
// off as none; writing a number switches it on, none switches it off.
struct SwitchedNumberSetting {
    using Value = std::optional<double>;
    const QString& key;
    double seconds;

    std::optional<double> operator()() const;
    void write(std::optional<double> value) const { defaults().setBool(key, value.has_value()); }
    QStringList keys() const { return {key}; }
};

// A value that is not stored: always reads `value`; writes are ignored.
template <class T>
struct FixedSetting {
    using Value = T;
    T value;

    T operator()() const { return value; }
    void write(const T&) const {}
    QStringList keys() const { return {}; }
};

// A value worked out from stored keys (up to three); it has no write.
template <class T>
struct DerivedSetting {
    using Value = T;
    T (*read)();
    std::array<const QString*, 3> sources;

    T operator()() const { return read(); }
    QStringList keys() const
    {
        QStringList names;
        for (const QString* source : sources) {
            if (source)
                names.append(*source);
        }
        return names;
    }
};

} // namespace tovik::TovikSettings
