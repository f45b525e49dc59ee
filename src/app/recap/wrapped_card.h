#pragma once

#include "core/insights/month_recap.h"
#include "core/insights/talker_profile.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace tovik {

// The texts of the recap card and nudge: M the month without a year, W the words, R the
// rooms, D the days talked. Kept apart from the views for their tests.
namespace WrappedCardText {
QString eyebrow(const MonthRecap& recap);
QString title(const MonthRecap& recap);
QString body(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker);
QString nudgeTitle(const MonthRecap& recap);
QString nudgeLine(const MonthRecap& recap, std::optional<InsightsProfile::Kind> talker);
// The door titles, this recap's first: "Open " + its month, then each past month, the
// year added where it is not `now`'s.
QList<QString> doors(const MonthRecap& recap, const QList<QDateTime>& past, const QDateTime& now);
} // namespace WrappedCardText

// The monthly recap as a large teal card titled after the month, with a row of doors: one
// to this recap and one to each earlier month that fits the width, nearest first. It holds
// no state; a door hands its month to `open`.
struct WrappedCard {
    MonthRecap recap;
    QList<QDateTime> past;
    std::optional<InsightsProfile::Kind> talker;
    std::function<void(const QDateTime&)> open;

    ui::View body() const;
};

// One row saying a month's recap is ready, with "Open" and a cross. It holds no state.
struct WrappedNudge {
    MonthRecap recap;
    std::optional<InsightsProfile::Kind> talker;
    std::function<void()> onOpen;
    std::function<void()> onDismiss;

    ui::View body() const;
};

} // namespace tovik
