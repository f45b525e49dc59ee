#pragma once

#include "app/history_page/dictation_detail.h"
#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

class AudioPlayback;
class HistoryModel;

// The History page: the list column (title, app and date filters, the count, the entries
// in day groups) beside the selected entry's detail. It asks before a dictation is
// deleted; the deletion itself, the copy and the report are the window's.
struct HistoryPaneSpec {
    HistoryModel* model = nullptr;
    std::function<void(const QString&)> paste;
    std::function<void(const DictationRecord&)> onReport;
    std::function<void(const DictationRecord&)> onDelete; // empty: nothing can be deleted
    AudioPlayback* playback = nullptr;
    ChooseSaveFile chooseSaveFile;
    QString triggerKeyName; // named by the first-use hint
};
ui::View HistoryPane(const HistoryPaneSpec& spec);

} // namespace tovik
