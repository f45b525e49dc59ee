#pragma once

#include "core/insights/calendar.h"
#include "core/insights/month_recap.h"
#include "core/insights/profile_facts.h"
#include "core/store/dictation_record.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <tuple>
#include <utility>

namespace tovik {

// A new edition of the talker profile: the newest threshold the all-time words passed,
// with the profile as it stood at the threshold before.
struct ProfileUpdate {
    qint64 threshold = 0; // always above 2,000
    qint64 edition = 0; // of the current all-time words
    QDateTime at; // the dictation that first reached `threshold`
    ProfileFacts before;
    QString title;
    QString say;
    bool changed = false;
    bool operator==(const ProfileUpdate&) const = default;
};

// Last full month's profile against the month before.
struct MonthFold {
    QDateTime month; // its first instant
    ProfileFacts thisMonth; // "this" in C++ is taken
    std::optional<ProfileFacts> last; // absent when the month before holds too little
    MonthRecap recap{QDateTime()}; // only its words are read here
    std::optional<qint64> previousWords; // of the month before; absent when none
    QString headline;
    QString say;

    bool typeChanged() const { return last && last->profile.kind != thisMonth.profile.kind; }
    bool operator==(const MonthFold&) const = default;
};

namespace InsightsEngine {

// The moment the profile became ready (the dictation that brought the running words to
// 2,000), and the newest profile update; `now` is the current profile. Records in any order.
std::pair<std::optional<QDateTime>, std::optional<ProfileUpdate>>
profileUpdate(const QList<DictationRecord>& records, const ProfileFacts& now, const Calendar& calendar);
std::pair<std::optional<QDateTime>, std::optional<ProfileUpdate>>
profileUpdate(const Digests& records, const ProfileFacts& now, const Calendar& calendar);
// Title, line and whether anything moved enough to say so.
std::tuple<QString, QString, bool> updateHeadline(qint64 threshold, const ProfileFacts& before,
                                                  const ProfileFacts& now);
// Headline and line of a fold; its own headline and line are not read.
std::pair<QString, QString> monthHeadline(const MonthFold& fold);

} // namespace InsightsEngine

} // namespace tovik
