#pragma once

#include "core/store/dictation_record.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

class AudioPlayback;

// A one-page account of a dictation: what was written (with Copy, Play and Report), the
// words as they were heard, marked, and a grid of facts.
struct WhatYouSaidSpec {
    DictationRecord record;
    std::function<void(const QString&)> paste;
    std::function<void(const DictationRecord&)> onReport; // empty: no report button
    AudioPlayback* playback = nullptr;
};
ui::View WhatYouSaidView(const WhatYouSaidSpec& spec);

// The rows of the facts grid, label and value, in order.
struct FactRow {
    QString label;
    QString value;
    bool oneLine = false;
};
QList<FactRow> whatYouSaidFacts(const DictationRecord& record, bool developer);

} // namespace tovik
