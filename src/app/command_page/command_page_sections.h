#pragma once

#include "core/command/saved_command.h"
#include "ui/view/view.h"

namespace tovik {

class CommandModePageModel;

// The sections of the Command Mode page, each drawn from the page model.
namespace CommandPageSections {

// The left column: the sample e-mail, the phrases, the answer well, the follow-ups, the hints.
ui::View playground(CommandModePageModel& page);
ui::View answerWell(const CommandModePageModel& page);
// The personalization card's content ("Shapes every answer").
ui::View shapes(CommandModePageModel& page);
// The saved commands: the head with "Add command", the list, one row.
ui::View savedHead(CommandModePageModel& page);
ui::View savedList(CommandModePageModel& page);
ui::View row(CommandModePageModel& page, const SavedCommand& command);

} // namespace CommandPageSections

} // namespace tovik
