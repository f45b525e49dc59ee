#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// What the speech engine heard for one dictation, before cleanup, with "Copy original"
// (hands the trimmed transcript to `onCopy`, then closes) and "Close".
ui::View OriginalModal(const DictationRecord& record, std::function<void(const QString&)> onCopy);

// The transcript shown and copied: the raw text trimmed at both ends, empty when absent.
QString originalText(const DictationRecord& record);

} // namespace tovik
