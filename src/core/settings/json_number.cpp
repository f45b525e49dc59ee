#include "core/settings/json_number.h"

#include <limits>

namespace tovik {

std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    constexpr qint64 sentinel = std::numeric_limits<qint64>::min();
    if (!value.isDouble())
        return std::nullopt;
    const qint64 number = value.toInteger(sentinel);
    if (number == sentinel)
        return std::nullopt;
    return number;
}

} // namespace tovik
