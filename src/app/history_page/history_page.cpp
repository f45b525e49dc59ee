#include "app/history_page/history_page.h"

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
    return HistoryPane({
        .model = &model.history(),
        .paste = [weak](const QString& text) { if (weak) weak->copy(text); },
        .onReport = [weak](const DictationRecord& record) { if (weak) weak->reportProblem(record); },
        .onDelete = [weak](const DictationRecord& record) { if (weak) weak->deleteDictation(record, true); },
        .playback = &playback,
        .chooseSaveFile = chooseAudioDestination,
        .triggerKeyName = displayName(TovikSettings::triggerKey()),
    });
}

} // namespace tovik
