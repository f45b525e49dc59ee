#pragma once

#include <QString>
#include <optional>

namespace tovik::platform {

// What `tovik --trigger <word>` asks of the running copy: the trigger key went down or up,
// or (for desktops whose shortcuts run a command only on press) the other of the two.
enum class TriggerCommand { down, up, toggle };

std::optional<TriggerCommand> parseTriggerCommand(const QString& word);

// When this process began, on the uptime clock (CLOCK_MONOTONIC, as Clock's): for
// `tovik --trigger`, the moment the desktop ran its binding, however long the start took on a
// busy machine. None where the kernel does not say.
std::optional<double> processStartUptime();

// Whether the key is down after the command, given whether it was.
constexpr bool downAfter(TriggerCommand command, bool down)
{
    return command == TriggerCommand::toggle ? !down : command == TriggerCommand::down;
}

} // namespace tovik::platform
