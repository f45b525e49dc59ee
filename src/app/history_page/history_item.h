#pragma once

#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace tovik {

// One entry of the History list: a stored dictation or a Command Mode run.
using HistoryItem = std::variant<DictationRecord, CommandRecord>;

// An entry's identity: its kind and its row number (-1 for a record never stored). A
// dictation and a command with the same row number are different entries.
struct HistoryItemID {
    enum class Kind : std::uint8_t { dictation, command };
    Kind kind = Kind::dictation;
    qint64 number = -1;

    static HistoryItemID dictation(qint64 n) { return {Kind::dictation, n}; }
    static HistoryItemID command(qint64 n) { return {Kind::command, n}; }
    bool operator==(const HistoryItemID&) const = default;
    // "d12" or "c7": the list's row identity.
    QString key() const;
};

inline const QDateTime& createdAt(const HistoryItem& item)
{
    return std::visit([](const auto& record) -> const QDateTime& { return record.createdAt; }, item);
}

inline const std::optional<QString>& appName(const HistoryItem& item)
{
    return std::visit([](const auto& record) -> const std::optional<QString>& { return record.appName; }, item);
}

HistoryItemID itemID(const HistoryItem& item);

// The place a row names: for a dictation the web application its browser window shows,
// else its application; for a command its application.
std::optional<QString> placeName(const HistoryItem& item);

// The text that stands for a dictation on the History page: the first of the inserted,
// cleaned and raw texts that is not blank, trimmed; empty when none is.
QString shownText(const DictationRecord& record);

} // namespace tovik
