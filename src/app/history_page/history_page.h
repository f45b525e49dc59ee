#pragma once

#include "ui/view/view.h"

namespace tovik {

class AudioPlayback;
class MainModel;

// The History section of the main window over the window's model: its copy, report and
// delete actions, the player and the desktop's save dialog.
ui::View HistoryPage(MainModel& model, AudioPlayback& playback);

} // namespace tovik
