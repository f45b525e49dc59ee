#pragma once

#include "core/store/command_record.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

namespace tovik {

// A History entry read whole: a stored dictation or a Command Mode run.
using HistoryRecord = std::variant<DictationRecord, CommandRecord>;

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

// One entry of the History list, holding only what its row shows: over 50,000 entries the
// records themselves were tens of megabytes of fields no row reads. The detail reads the
// record whole by id.
struct HistoryItem {
    HistoryItem() = default;
    // A record read with the list's columns, as its row shows it.
    HistoryItem(const DictationRecord& record); // NOLINT(google-explicit-constructor)
    HistoryItem(const CommandRecord& record);   // NOLINT(google-explicit-constructor)

    HistoryItemID id;
    QDateTime createdAt;
    // Shared between the rows that repeat them.
    std::optional<QString> appBundleID;
    std::optional<QString> appName;
    std::optional<QString> windowTitle; // of a dictation
    // The row's text: a dictation's shownText(), a command's instruction.
    QString text;

    bool isCommand() const { return id.kind == HistoryItemID::Kind::command; }
};

inline const QDateTime& createdAt(const HistoryItem& item) { return item.createdAt; }
inline const std::optional<QString>& appName(const HistoryItem& item) { return item.appName; }
inline HistoryItemID itemID(const HistoryItem& item) { return item.id; }
HistoryItemID itemID(const HistoryRecord& record);

// The place a row names: for a dictation the web application its browser window shows,
// else its application; for a command its application.
std::optional<QString> placeName(const HistoryItem& item);

// The text that stands for a dictation on the History page: the first of the inserted,
// cleaned and raw texts that is not blank, trimmed; empty when none is.
QString shownText(const DictationRecord& record);

} // namespace tovik
