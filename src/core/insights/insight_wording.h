#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tovik {

// One day of a streak calendar.
struct StreakCell {
    enum class Kind { active, future, before, off, run, now, pass };
    Kind kind = Kind::off;
    int level = 0; // 1...3 for an active day

    static StreakCell active(int level) { return {Kind::active, level}; }
    static StreakCell of(Kind kind) { return {kind, 0}; }
    bool operator==(const StreakCell&) const = default;
};

struct OpenString {
    QString instrument; // "guitar" or "violin"
    QString string; // "low E", "A", ...
    int offset = 0; // semitones from the string; negative below it
    bool operator==(const OpenString&) const = default;
};

// Numbers of the insights turned into words. Pure.
namespace InsightsWords {

const QStringList& noteNames(); // by pitch class, with "♯"
const QList<std::pair<int, QString>>& guitar(); // open strings, (MIDI number, name), low first
const QList<std::pair<int, QString>>& violin();

// Rounded; 0 for a frequency that is not positive and finite.
int midi(double hz);
QString noteName(int midi); // "A4"
QString noteNameOf(double hz);
// The nearest open string of a guitar (below MIDI 67) or a violin; the higher on a tie.
OpenString openString(int midi);
QString openStringLine(int midi); // "Two semitones below a guitar's B string."
QString paceTrait(int pace); // "Unhurried", "Steady", "Brisk"
QString melodyTrait(double melody); // "Level", "Expressive", "Melodic"
QString hourName(int hour); // "12 AM", "1 PM"
std::optional<int> busiestHour(const QList<qint64>& words);
// The lunch hours average less than half of the working hours' average.
bool lunchIsQuiet(const QList<qint64>& words);
std::optional<QString> fraction(double share); // "all", "most", "half", "a third", "a quarter"
QString shareLine(double share, const QString& app); // "Most go to Slack."
// One cell per day of an activity grid (words per day, absent after today).
QList<StreakCell> streakCells(const QList<std::optional<qint64>>& activity, int current);

} // namespace InsightsWords

} // namespace tovik
