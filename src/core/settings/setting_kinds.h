#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/settings/setting_enums.h"
#include "core/settings/tovik_settings.h"

// The kinds of stored value and how each falls back when absent or of the wrong type.
// Each setting is declared once as one of these, with its key and default.
namespace tovik::TovikSettings::detail {

inline QString keyText(const char16_t* key)
{
    return QString::fromUtf16(key);
}

// A Boolean whose absent or unreadable value reads as `fallback`. Default-on settings
// also take the numbers 0 and 1; default-off settings read any number as non-zero.
struct BoolSetting {
    const char16_t* key;
    bool fallback;

    bool read() const;
    void write(bool value) const { defaults().setBool(keyText(key), value); }
};

// An enumeration stored by raw value; only an exact raw value selects its case.
template <class E>
struct EnumSetting {
    const char16_t* key;
    E fallback;

    E read() const
    {
        const auto stored = defaults().string(keyText(key));
        return stored ? fromRawValue<E>(*stored).value_or(fallback) : fallback;
    }
    void write(E value) const { defaults().setString(keyText(key), rawValue(value)); }
};

// A string that may be absent; writing none removes the key.
struct OptionalStringSetting {
    const char16_t* key;

    std::optional<QString> read() const { return defaults().string(keyText(key)); }
    void write(const std::optional<QString>& value) const;
};

// A list of strings; anything but an array of strings reads as the empty list.
struct WordListSetting {
    const char16_t* key;

    QStringList read() const { return defaults().stringArray(keyText(key)).value_or(QStringList{}); }
    void write(const QStringList& value) const { defaults().setStringArray(keyText(key), value); }
};

// A map of string to whole number; one value that is not a whole number spoils it all.
struct WordCountSetting {
    const char16_t* key;

    QMap<QString, qint64> read() const;
    void write(const QMap<QString, qint64>& value) const;
};

// A JSON document stored as data, through the document type's own coding; a missing
// or undecodable document reads as decode() of nothing.
template <class T, QByteArray (*encode)(const T&), T (*decode)(const QByteArray&)>
struct DocumentSetting {
    const char16_t* key;

    T read() const { return decode(defaults().data(keyText(key)).value_or(QByteArray{})); }
    void write(const T& value) const { defaults().setData(keyText(key), encode(value)); }
};

} // namespace tovik::TovikSettings::detail
