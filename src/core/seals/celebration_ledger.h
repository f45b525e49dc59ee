#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

#include "core/seals/moment_queue.h"

namespace tovik {

// What has been celebrated, and the queue of what waits: the whole persistent state of
// the celebrations, stored under "celebrationLedger".
struct CelebrationLedger {
    // All-time words up to which book milestones are settled.
    std::optional<qint64> words;
    // The profile-ready moment has been celebrated.
    bool profile = false;
    // Profile-edition threshold up to which profile moves are settled.
    std::optional<qint64> profileWords;
    // Month ids ("2026-03") of celebrated recaps, oldest first, at most 12.
    QStringList months;
    // Build of the last update moment celebrated.
    std::optional<qint64> update;
    MomentQueue queue;

    // Records that the moment was shown (or let go because its kind is switched off): moves
    // the baseline its case settles. The queue is left alone.
    void celebrated(const Moment& moment, const Calendar& calendar);

    bool operator==(const CelebrationLedger&) const = default;
};

// {"words"?, "profile", "profileWords"?, "months", "update"?, "queue"}; optional fields
// are written only when set. Reading is tolerant key by key: a missing or mistyped key
// gives that field its fresh value and leaves the others as read.
QJsonObject toJson(const CelebrationLedger& ledger);
CelebrationLedger celebrationLedgerFromJson(const QJsonObject& object);

// The stored bytes (UTF-8 JSON), and their reading: none unless the top level is an object.
QByteArray encodeCelebrationLedger(const CelebrationLedger& ledger);
// The stored bytes, or none when a date of the ledger cannot be written (invalid, or out
// of the years a stored date may hold): a writer then keeps what is stored.
std::optional<QByteArray> tryEncodeCelebrationLedger(const CelebrationLedger& ledger);
std::optional<CelebrationLedger> decodeCelebrationLedger(const QByteArray& data);

} // namespace tovik
