#pragma once

#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <variant>

namespace tovik {

// One entry of the History list: a stored dictation or a Command Mode run.
using HistoryItem = std::variant<DictationRecord, CommandRecord>;

inline const QDateTime& createdAt(const HistoryItem& item)
{
    return std::visit([](const auto& record) -> const QDateTime& { return record.createdAt; }, item);
}

} // namespace tovik
