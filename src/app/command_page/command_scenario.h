#pragma once

#include "app/command_page/command_try.h"
#include "core/command/saved_command.h"

#include <optional>

namespace tovik {

// What a render pins on the Command Mode page, the page's part of the render scenario:
// the playground's situation and the editor. The default is the live page, which the page
// model takes up again when a scenario without it comes.
struct CommandScenario {
    TryMode mode = TryMode::nothing;
    Phrase phrase = Phrase::reply;
    std::optional<SavedCommand> editing;
    bool operator==(const CommandScenario&) const = default;
};

} // namespace tovik
