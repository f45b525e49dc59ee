#pragma once

#include <QString>
#include <variant>

namespace tovik {

// One value bound to or read from a statement: NULL, an integer, a real or UTF-8 text.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

} // namespace tovik
