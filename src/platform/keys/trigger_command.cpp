#include "platform/keys/trigger_command.h"

#include <array>
#include <utility>

namespace tovik::platform {

std::optional<TriggerCommand> parseTriggerCommand(const QString& word)
{
    static const std::array<std::pair<QStringView, TriggerCommand>, 3> words{{
        {u"down", TriggerCommand::down},
        {u"up", TriggerCommand::up},
        {u"toggle", TriggerCommand::toggle},
    }};
    for (const auto& [name, command] : words)
        if (word == name)
            return command;
    return std::nullopt;
}

} // namespace tovik::platform
