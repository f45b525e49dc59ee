#pragma once

#include "app/main_window/setup_tasks.h"
#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <functional>
#include <optional>

namespace tovik {

class AudioPlayback;
class MainModel;

// Offered widths from this one up lay the side column beside the content.
inline constexpr double kHomeWideFrom = 1000;

// The Home section: the greeting, the stage, the side column and this week's rows; it
// presents the modals its children ask for (delete confirmation, original text, Command
// Mode, setup task) and the profile poster's share sheet. `onReport` opens the problem
// report for a dictation.
ui::View HomeView(MainModel& model, std::function<void(const DictationRecord&)> onReport, AudioPlayback& playback);

// What the page confirms before deleting.
struct HomeDeleteConfirmation {
    static QString title();
    static QString message();
};

// Confirmed deletion of one dictation: a record never stored is left alone.
void confirmHomeDelete(MainModel& model, const DictationRecord& record);

} // namespace tovik
