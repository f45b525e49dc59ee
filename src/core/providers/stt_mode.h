#pragma once

#include <QString>
#include <optional>

namespace tovik {

// How a transcript was obtained; stored by its text value.
enum class STTMode { streaming, batch };

QString toString(STTMode mode);
// "streaming" or "batch"; absent for any other text.
std::optional<STTMode> sttModeFromString(const QString& text);

} // namespace tovik
