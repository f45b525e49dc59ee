#pragma once

#include "app/components/hover_menu.h"
#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tovik {

class AudioPlayback;

// Asks the user where to save a recording, proposing a file name; none when cancelled.
using ChooseSaveFile = std::function<std::optional<QString>(const QString& proposedName)>;

// The detail of the selected dictation: where and when, the Polished / Original switch,
// Copy and the more-menu, the text (or what was heard, marked), the player and the facts.
struct DictationDetailSpec {
    DictationRecord record;
    QString query; // the page's trimmed search, marked in the written text
    std::function<void(const QString&)> paste;
    std::function<void(const DictationRecord&)> onReport;
    std::function<void(const DictationRecord&)> onDelete; // empty: no delete entry
    AudioPlayback* playback = nullptr;
    ChooseSaveFile chooseSaveFile;
};
ui::View DictationDetail(const DictationDetailSpec& spec);

// The kept recording's path when one is set and the file is there.
std::optional<QString> keptAudio(const DictationRecord& record);

// The more-menu: "Report a problem", "Save audio" when the recording is kept, and a
// divider and "Delete" when deleting is offered.
std::vector<components::HoverMenuItem> detailMenu(const DictationRecord& record, bool keptAudio,
                                                  std::function<void()> report, std::function<void()> save,
                                                  std::function<void()> remove);

// The key's texts under the Original view.
QString fillersRemoved(int fillers);
QString changesKept(int changes);

} // namespace tovik
