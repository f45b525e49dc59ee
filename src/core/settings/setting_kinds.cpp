#include "core/settings/setting_kinds.h"

#include <QJsonObject>

#include "core/settings/json_number.h"

namespace tovik::TovikSettings::detail {

bool BoolSetting::read() const
{
    const DefaultsStore store = defaults();
    if (!fallback)
        return store.boolean(keyText(key));
    const auto value = store.object(keyText(key));
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && (value.toDouble() == 0.0 || value.toDouble() == 1.0))
        return value.toDouble() == 1.0;
    return true;
}

void OptionalStringSetting::write(const std::optional<QString>& value) const
{
    if (value)
        defaults().setString(keyText(key), *value);
    else
        defaults().remove(keyText(key));
}

QMap<QString, qint64> WordCountSetting::read() const
{
    const auto stored = defaults().dictionary(keyText(key));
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
    defaults().setDictionary(keyText(key), object);
}

} // namespace tovik::TovikSettings::detail
