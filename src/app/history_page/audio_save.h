#pragma once

#include <QString>
#include <optional>

namespace tovik {

// Copies a kept recording to where the user chose: written whole to a temporary file in
// the destination's folder, then renamed over the destination, so that an existing file
// is replaced only by a complete copy and nothing else is ever removed. The failure's
// text, or none when the copy is in place.
std::optional<QString> saveAudioCopy(const QString& source, const QString& destination);

} // namespace tovik
