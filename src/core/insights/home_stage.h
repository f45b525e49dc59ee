#pragma once

#include "core/insights/calendar.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace tovik::HomeStage {

// Feature tips the stage can offer, in the order it prefers them.
enum class Tip { handsFree, dictionary, commandMode, snippets, invite, nextUpdate };

const QList<Tip>& allTips();
QString rawValue(Tip tip); // "handsFree", "dictionary", ...
std::optional<Tip> tipFromRawValue(const QString& text);

inline size_t qHash(Tip tip, size_t seed = 0) noexcept
{
    return ::qHash(int(tip), seed);
}

// What the stage remembers about one foldable card between launches.
struct FoldState {
    std::optional<QDateTime> unlockedAt; // absent while still folded
    std::optional<QDateTime> laterUntil; // put off until then
    int laters = 0; // how often it was put off
    bool foldedAway = false; // the opened card was put away
    bool operator==(const FoldState&) const = default;
};

inline constexpr int tipRestDays = 7;
inline constexpr int openDays = 3; // an opened card stays this many days
inline constexpr int maxLaters = 3; // put off this often, a folded card is no longer offered

// A foldable reveal card: the first profile, a profile edition, or a month.
struct Fold {
    enum class Kind { profile, update, month };
    Kind kind = Kind::profile;
    qint64 edition = 0; // update
    QDateTime date; // month: any instant within it

    static Fold profile() { return {}; }
    static Fold update(qint64 edition) { return {Kind::update, edition, {}}; }
    static Fold month(QDateTime date) { return {Kind::month, 0, std::move(date)}; }

    // "profile", "update-3", "month-2026-03" (the month in the system's own calendar).
    QString key() const;
    bool operator==(const Fold&) const = default;
};

// One card of the stage.
struct Pick {
    enum class Kind { ready, open, tip, trick, milestone, progress, news, numbers };
    Kind kind = Kind::numbers;
    Fold fold; // ready, open
    Tip tip = Tip::handsFree; // tip
    qint64 number = 0; // trick: its index; milestone: its words

    static Pick ready(Fold fold) { return {Kind::ready, std::move(fold), {}, 0}; }
    static Pick open(Fold fold) { return {Kind::open, std::move(fold), {}, 0}; }
    static Pick tipCard(Tip tip) { return {Kind::tip, {}, tip, 0}; }
    static Pick trick(qint64 index) { return {Kind::trick, {}, {}, index}; }
    static Pick milestone(qint64 words) { return {Kind::milestone, {}, {}, words}; }
    static Pick progress() { return {Kind::progress, {}, {}, 0}; }
    static Pick news() { return {Kind::news, {}, {}, 0}; }
    static Pick numbers() { return {Kind::numbers, {}, {}, 0}; }

    bool operator==(const Pick&) const = default;
};

// 1,000 ... 1,000,000 words, ascending.
const QList<qint64>& wordMilestones();

// Every applicable tip once: untried first, then tried, then those resting after a
// dismissal (dismissed longest ago first).
QList<Tip> tips(const QSet<Tip>& applicable, const QSet<Tip>& tried, const QHash<Tip, QDateTime>& dismissed,
                const QDateTime& now, const Calendar& calendar);
// 05:00 of the next day on ordinary days.
QDateTime laterUntil(const QDateTime& now, const Calendar& calendar);

// ready, open or none, by the fold's timing rule.
std::optional<Pick> status(const Fold& fold, const FoldState& state, const QDateTime& now, const Calendar& calendar);
QList<Pick> queue(bool profileReady, const FoldState& profile, const std::optional<Fold>& update,
                  const FoldState& updateState, bool progressHidden, bool newsWaiting, const QList<Tip>& tips,
                  const QDateTime& now, const Calendar& calendar);
Pick pick(bool profileReady, const FoldState& profile, const std::optional<Fold>& month, const FoldState& monthState,
          bool newsWaiting, const QDateTime& now, const Calendar& calendar);
// The largest milestone reached, unless it was dismissed.
std::optional<qint64> milestone(qint64 words, qint64 dismissedUpTo);
QList<Pick> deck(const QList<Pick>& queue, std::optional<qint64> trick, std::optional<qint64> milestone);

// The card's place on the stage: a fold keeps its slot whether ready or open, and every tip
// shares one.
QString slot(const Pick& pick);
// The first ready card, else the card after the one shown last, wrapping around.
std::optional<QString> launchSlot(const QList<Pick>& deck, const std::optional<QString>& last);
// After closing the card in `current`: the next card, or the one now where it stood.
std::optional<QString> slotAfterX(const QList<Pick>& old, const QString& current, const QList<Pick>& now);

} // namespace tovik::HomeStage
