#pragma once

#include <QJsonValue>
#include <optional>

namespace tovik {

// A JSON number read as a whole number; none for fractions, other types and values
// beyond 64 bits.
std::optional<qint64> jsonInteger(const QJsonValue& value);

} // namespace tovik
