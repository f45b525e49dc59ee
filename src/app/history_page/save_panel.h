#pragma once

#include <QString>
#include <optional>

namespace tovik {

// The desktop's save dialog for a recording: proposes the name in the home folder and
// offers WAVE files only. The chosen path, or none when cancelled.
std::optional<QString> chooseAudioDestination(const QString& proposedName);

} // namespace tovik
