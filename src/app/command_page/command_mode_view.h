#pragma once

#include "ui/view/view.h"

namespace tovik {

class CommandModePageModel;

// The Command Mode page of the main window, drawn from its page model: the keys line, the
// banner, the playground beside the personalization card, reading the screen and the
// saved commands, with the saved-command editor over it while one is open.
ui::View CommandModeView(CommandModePageModel& page);

} // namespace tovik
