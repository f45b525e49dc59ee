#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/insights/calendar.h"
#include "core/seals/badges.h"
#include "core/seals/celebration_ledger.h"
#include "core/seals/moment.h"

namespace tovik {

struct DictationRecord;
struct SealRow;
struct InsightsSnapshot;

// The short summary of the history the celebration rules judge news by.
struct HistoryFacts {
    qint64 words = 0; // all-time words
    bool profileUnlocked = false;

    HistoryFacts() = default;
    HistoryFacts(qint64 words, bool profileUnlocked) : words(words), profileUnlocked(profileUnlocked) {}
    // From a computed snapshot: its all-time words and whether it holds a profile.
    explicit HistoryFacts(const InsightsSnapshot& snapshot);

    bool operator==(const HistoryFacts&) const = default;
};

// The present situation, taken just before a waiting moment is shown.
struct MomentCheck {
    bool profileRevealed = false;
    qint64 profileSeen = 0; // threshold of the profile edition last seen
    QSet<QString> seenSeals;
    qint64 runningBuild = 0;
    std::optional<qint64> readyBuild;
    QDateTime now;
    Calendar calendar;
};

struct News {
    QList<Moment> moments; // in showing order
    CelebrationLedger ledger; // with its baselines moved
};

// Which moments are news. Pure: callable from any thread.
namespace Celebrations {

// All-time words of the counted records, and whether the profile unlocks (`unlockWords`,
// 2,000 when absent, on at least 3 distinct days).
HistoryFacts facts(const QList<DictationRecord>& records, std::optional<qint64> unlockWords, const QDateTime& now,
                   const Calendar& calendar);
// The same over the rows of the counted records (SealRows).
HistoryFacts factsOfRows(const QList<SealRow>& rows, std::optional<qint64> unlockWords, const Calendar& calendar);
// The new moments (profile ready, book, profile moved, seals) and the ledger's new
// baselines; the first run only sets the baselines.
News news(const HistoryFacts& facts, const QList<Badge>& unseenSeals, const CelebrationLedger& ledger,
          bool profileRevealed, qint64 profileSeen, const Calendar& calendar);
// The moment as it should still be shown (seals trimmed to the unseen ones), or none when
// it is no longer news.
std::optional<Moment> stillNew(const Moment& moment, const CelebrationLedger& ledger, const MomentCheck& check);
// The moment announcing a ready build, unless that build was already celebrated.
std::optional<Moment> update(qint64 build, const CelebrationLedger& ledger);

} // namespace Celebrations

} // namespace tovik
