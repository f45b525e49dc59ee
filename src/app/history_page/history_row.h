#pragma once

#include "app/history_page/history_item.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// One entry of the History list: app icon, place, time, and two lines of its text with
// the search's matches marked; tinted under the pointer and when selected.
struct HistoryRowSpec {
    const HistoryItem* item = nullptr;
    QString query;
    bool selected = false;
    std::function<void()> onSelect;
};
ui::View HistoryRow(const HistoryRowSpec& spec);

// What a row previews: a dictation's shown text on one line, a command's instruction.
QString rowPreview(const HistoryItem& item);
// "Dictation" or "Command" when the entry names no place.
QString rowPlace(const HistoryItem& item);

} // namespace tovik
