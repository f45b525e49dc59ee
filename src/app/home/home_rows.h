#pragma once

#include "app/design/toast.h"
#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class AudioPlayback;
class MainModel;

// What a row hands back to the page: report a problem, confirm a deletion, show the
// original transcript. The rows never confirm, delete or open a modal themselves.
struct HomeRowCallbacks {
    std::function<void(const DictationRecord&)> onReport;
    std::function<void(const DictationRecord&)> onDelete;
    std::function<void(const DictationRecord&)> onOriginal;
};

// This week's dictations on the Home page: a heading with the newest day and a link to
// History, up to 60 rows (12 in the first frame, the rest on the next turn), a foot link
// to the rest, or an empty state.
ui::View HomeRows(MainModel& model, const HomeRowCallbacks& callbacks, AudioPlayback& playback);

// One dictation: when, where, two lines of what landed, and its hover actions (play,
// copy, report, more: show original, save audio, delete).
ui::View HomeRow(const DictationRecord& record, bool sameDayAsLabel, MainModel& model, const HomeRowCallbacks& callbacks,
                 AudioPlayback& playback);

// The name the accessibility tree knows a dictation's row by, by which a render or the
// self-test shows it hovered (`ui::ShownState`).
QString homeRowName(const DictationRecord& record);

// A small text link ("See all in History").
ui::View HistoryLink(const QString& title, std::function<void()> action);

// The foot link's text for a week of `feedSize` dictations of which `shown` are on screen,
// with `olderCount` older ones; none when no link applies.
std::optional<QString> homeFootLink(qsizetype feedSize, qsizetype shown, qint64 olderCount);

// "Save audio": asks where (`choose` gets the proposed name, gives the path or none),
// copies the kept recording there whole before it replaces anything, and says how it went.
// A recording no longer on disk, or a cancelled choice, does nothing.
void saveRowAudio(const DictationRecord& record, const std::function<std::optional<QString>(const QString&)>& choose,
                  const std::function<void(const design::ToastMessage&)>& toast);

} // namespace tovik
