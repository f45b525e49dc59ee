#include "core/settings/setting_kinds.h"

#include <QJsonObject>
#include <algorithm>

#include "core/settings/json_number.h"

namespace tovik::TovikSettings {

bool BoolSetting::operator()() const
{
    const DefaultsStore store = defaults();
    if (!fallback)
        return store.boolean(key);
    const auto value = store.object(key);
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && (value.toDouble() == 0.0 || value.toDouble() == 1.0))
        return value.toDouble() == 1.0;
    return true;
}

void OptionalStringSetting::write(const std::optional<QString>& value) const
{
    if (value)
        defaults().setString(key, *value);
    else
        defaults().remove(key);
}

QSet<QString> WordSetSetting::operator()() const
{
    const auto words = defaults().stringArray(key).value_or(QStringList{});
    return QSet<QString>(words.begin(), words.end());
}

void WordSetSetting::write(const QSet<QString>& value) const
{
    QStringList sorted(value.begin(), value.end());
    std::sort(sorted.begin(), sorted.end());
    defaults().setStringArray(key, sorted);
}

QMap<QString, qint64> WordCountSetting::operator()() const
{
    const auto stored = defaults().dictionary(key);
    if (!stored)
        return {};
    QMap<QString, qint64> counts;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        const auto count = jsonInteger(it.value());
        if (!count)
            return {};
        counts.insert(it.key(), *count);
    }
    return counts;
}

void WordCountSetting::write(const QMap<QString, qint64>& value) const
{
    QJsonObject object;
    for (auto it = value.begin(); it != value.end(); ++it)
        object.insert(it.key(), it.value());
    defaults().setDictionary(key, object);
}

std::optional<double> SwitchedNumberSetting::operator()() const
{
    // A stored value that is not a Boolean reads as absent.
    const auto stored = defaults().object(key);
    if (stored.isBool() && !stored.toBool())
        return std::nullopt;
    return seconds;
}

} // namespace tovik::TovikSettings
