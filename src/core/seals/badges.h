#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

class Calendar;
struct DictationRecord;
struct SealRow;

// One seal of the catalogue. Stored data names a seal by its id only.
struct Badge {
    enum class Kind { firsts, streaks, craft, languages, hours, secret };

    QString id; // "first-words"
    QString title; // "First Words"
    QString hint; // how it is earned; empty for a secret seal
    QString note; // shown once it is earned
    Kind kind = Kind::firsts;

    bool secret() const { return kind == Kind::secret; }
    bool operator==(const Badge&) const = default;
};

namespace BadgeKinds {
const QList<Badge::Kind>& allCases();
QString rawValue(Badge::Kind kind); // "firsts", "streaks", ...
} // namespace BadgeKinds

// One seal as the user holds it: earned at the time of the dictation that first met its
// rule, or not yet, with the progress towards the counted seals.
struct BadgeState {
    Badge badge;
    std::optional<QDateTime> earnedAt;
    std::optional<double> progress; // 0...1, counted seals only, while unearned
    std::optional<QString> progressLabel; // present exactly when progress is

    const QString& id() const { return badge.id; }
    bool earned() const { return earnedAt.has_value(); }
    bool operator==(const BadgeState&) const = default;
};

// The seal catalogue and its rules. Everything here is pure and callable from any thread.
namespace Badges {

// The eighteen seals, in their fixed order.
const QList<Badge>& all();
// Secret seal id -> its trigger phrases: lower case, plain words, no accents.
const QHash<QString, QStringList>& phrases();
// The catalogue seal with exactly that id; nothing for an id the catalogue does not know.
std::optional<Badge> badge(const QString& id);

// One state per catalogue seal over the dictations, in catalogue order; the records may come
// in any order. `calendar` decides days and hours; `now` ends the streak count.
QList<BadgeState> evaluate(const QList<DictationRecord>& records, const QDateTime& now, const Calendar& calendar);
// The same over records the caller holds, without copying them.
QList<BadgeState> evaluateHeld(const QList<const DictationRecord*>& records, const QDateTime& now,
                               const Calendar& calendar);
// The same over the rows of the counted records (SealRows), in any order: what a check of
// the whole history reads, without its texts.
QList<BadgeState> evaluateRows(const QList<SealRow>& rows, const QDateTime& now, const Calendar& calendar);
// The earned states not yet seen, most recently earned first (catalogue order among equals).
QList<BadgeState> newlyEarned(const QList<BadgeState>& states, const QSet<QString>& seen);

// Case and accents folded away, cut into runs of letters and digits.
QStringList plainWords(const QString& text);
// The phrase's words occur next to each other, in order.
bool says(const QStringList& phrase, const QStringList& words);
// The first dictation of the day on which a run of `length` dictation days was first
// reached; one missed day may be bridged by a freeze, at most one freeze in seven days.
std::optional<QDateTime> streakReached(int length, const QList<DictationRecord>& records, const Calendar& calendar);
// The first dictation after which three different apps (not this one) were used within an hour.
std::optional<QDateTime> threeAppsWithinAnHour(const QList<DictationRecord>& records);
// English and Spanish in one dictation: by its language codes, else by its timed words.
bool switchesLanguage(const DictationRecord& record);
// "59 s", "4 min 6 s".
QString clock(double seconds);

} // namespace Badges

} // namespace tovik
