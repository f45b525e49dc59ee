#pragma once

#include "core/store/command_record.h"
#include "ui/view/view.h"

#include <functional>

namespace tovik {

// The detail of a Command Mode run: where and when, the instruction, the text before and
// after (or what happened), the outcome in words and, for developers, the diagnostics.
ui::View CommandDetailView(const CommandRecord& record, std::function<void(const QString&)> paste);

// Which blocks the body shows, titles in order.
QStringList commandBlockTitles(const CommandRecord& record);

} // namespace tovik
