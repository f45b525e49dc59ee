#include "app/history_page/history_page.h"

#include "app/components/observed_page.h"

#include "app/history_page/history_model.h"
#include "app/history_page/history_pane.h"
#include "app/history_page/save_panel.h"
#include "app/main_window/main_model.h"
#include "core/settings/setting_enums.h"
#include "core/settings/tovik_settings.h"

#include <QPointer>

namespace tovik {

ui::View HistoryPage(MainModel& model, AudioPlayback& playback)
{
    const QPointer<MainModel> weak(&model);
    // What the user sets (filters, selection) builds the page alone; a read's answer redraws
    // the pane's list and detail alone (HistoryPane).
    return observedPage(model.history(), &HistoryModel::edited, [&model, &playback, weak] { return HistoryPane({
        .model = &model.history(),
        .paste = [weak](const QString& text) { if (weak) weak->copy(text); },
        .onReport = [weak](const DictationRecord& record) { if (weak) weak->reportProblem(record); },
        .onDelete = [weak](const DictationRecord& record) { if (weak) weak->deleteDictation(record, true); },
        .playback = &playback,
        .chooseSaveFile = chooseAudioDestination,
        .triggerKeyName = displayName(TovikSettings::triggerKey()),
    }); });
}

} // namespace tovik
