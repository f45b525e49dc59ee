#include "core/seals/celebrations.h"

#include "core/insights/insights_snapshot.h"
#include "core/insights/milestones.h"
#include "core/insights/profile_schedule.h"
#include "core/insights/word_rules.h"
#include "core/seals/seal_row.h"
#include "core/store/dictation_record.h"

#include <algorithm>

namespace tovik {

HistoryFacts::HistoryFacts(const InsightsSnapshot& snapshot)
    : words(snapshot.allTime.words), profileUnlocked(snapshot.profile.has_value())
{
}

namespace Celebrations {

HistoryFacts facts(const QList<DictationRecord>& records, std::optional<qint64> unlockWords, const QDateTime&,
                   const Calendar& calendar)
{
    HistoryFacts result;
    QSet<int> days;
    for (const DictationRecord& record : records) {
        if (!InsightsEngine::isCounted(record))
            continue;
        result.words += InsightsEngine::wordCount(*record.insertedText);
        days.insert(calendar.dayNumber(record.createdAt));
    }
    result.profileUnlocked = result.words >= unlockWords.value_or(InsightsSnapshot::unlockWords) && days.size() >= 3;
    return result;
}

HistoryFacts factsOfRows(const QList<SealRow>& rows, std::optional<qint64> unlockWords, const Calendar& calendar)
{
    HistoryFacts result;
    QSet<int> days;
    for (const SealRow& row : rows) {
        result.words += SealRowMaker::insertedWords(row);
        days.insert(calendar.dayNumber(row.createdAt));
    }
    result.profileUnlocked = result.words >= unlockWords.value_or(InsightsSnapshot::unlockWords) && days.size() >= 3;
    return result;
}

News news(const HistoryFacts& facts, const QList<Badge>& unseenSeals, const CelebrationLedger& ledger,
          bool profileRevealed, qint64 profileSeen, const Calendar&)
{
    News result{{}, ledger};
    CelebrationLedger& next = result.ledger;

    if (!next.profile && facts.profileUnlocked) {
        if (profileRevealed)
            next.profile = true;
        else
            result.moments.append(Moment::profileReady());
    }

    if (!next.words) {
        next.words = facts.words;
    } else if (*next.words < facts.words) {
        // The baseline moves when the book is celebrated.
        if (const auto book = Milestones::newlyPassed(facts.words, *next.words))
            result.moments.append(Moment::book(*book));
    }

    const qint64 edition = ProfileSchedule::edition(facts.words);
    const qint64 threshold = edition >= 1 ? ProfileSchedule::threshold(edition) : 0;
    if (!next.profileWords) {
        next.profileWords = threshold;
    } else if (threshold >= 2001 && std::max(profileSeen, *next.profileWords) < threshold) {
        // The first edition is the reveal itself, never a move.
        if (profileRevealed)
            result.moments.append(Moment::profileMoved(threshold));
        else
            next.profileWords = threshold;
    }

    if (!unseenSeals.isEmpty())
        result.moments.append(Moment::seals(unseenSeals));
    return result;
}

std::optional<Moment> stillNew(const Moment& moment, const CelebrationLedger& ledger, const MomentCheck& check)
{
    switch (moment.kind()) {
    case MomentKind::profileReady:
        if (!check.profileRevealed && !ledger.profile)
            return moment;
        return std::nullopt;
    case MomentKind::profileMoved: {
        const qint64 words = std::get<Moment::ProfileMoved>(moment.value).words;
        const bool aboveLedger = ledger.profileWords ? words > *ledger.profileWords : words >= 1;
        if (check.profileRevealed && aboveLedger && words > check.profileSeen)
            return moment;
        return std::nullopt;
    }
    case MomentKind::book:
        if (std::get<Moment::Book>(moment.value).words > ledger.words.value_or(0))
            return moment;
        return std::nullopt;
    case MomentKind::seals: {
        QStringList unseen;
        for (const QString& id : std::get<Moment::Seals>(moment.value).ids)
            if (!check.seenSeals.contains(id))
                unseen.append(id);
        if (unseen.isEmpty())
            return std::nullopt;
        return Moment::seals(unseen);
    }
    case MomentKind::update: {
        const qint64 build = std::get<Moment::Update>(moment.value).build;
        if (check.runningBuild < build && ledger.update != build && check.readyBuild && *check.readyBuild >= build)
            return moment;
        return std::nullopt;
    }
    case MomentKind::wrapped:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Moment> update(qint64 build, const CelebrationLedger& ledger)
{
    if (ledger.update == build)
        return std::nullopt;
    return Moment::update(build);
}

} // namespace Celebrations

} // namespace tovik
