#pragma once

#include <QString>
#include <optional>

namespace tovik::platform {

// What `tovik --trigger <word>` asks of the running copy: the trigger key went down or up,
// or (for desktops whose shortcuts run a command only on press) the other of the two.
enum class TriggerCommand { down, up, toggle };

std::optional<TriggerCommand> parseTriggerCommand(const QString& word);

} // namespace tovik::platform
