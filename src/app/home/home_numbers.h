#pragma once

#include "core/insights/home_facts.h"
#include "core/insights/insights_snapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The rows of the numbers card beside the stage, from the home facts. Pure.
namespace HomeNumbers {

struct Row {
    QString value;
    QString label; // the row's identity within a list
    bool operator==(const Row&) const = default;
};

// Words, then speed, time saved and streak when there is one; empty before any word.
QList<Row> stats(const HomeFacts& facts);
// Minutes as "45 min" or "2 h 15 min" (rounded to whole minutes, halves away from zero).
QString duration(double minutes);

} // namespace HomeNumbers

// What the talker-profile side card says: the status line, the bar's fill (0...1) and
// the sentence under the bar.
struct ProfileCardState {
    QString line;
    double progress = 0;
    QString next;
    bool operator==(const ProfileCardState&) const = default;
};

// The side card through the profile's life: learning, needs days, ready to open,
// revealed, just updated. `revealed` is whether the user has seen the profile.
ProfileCardState profileCardState(const HomeFacts& home, const InsightsSnapshot& snapshot, bool revealed,
                                  const QDateTime& now);

// "Next update in 1,900 words, at 4,000" (no full stop).
QString nextUpdateLine(qint64 words);

} // namespace tovik
