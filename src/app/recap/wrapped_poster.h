#pragma once

#include "core/insights/month_recap.h"
#include "core/insights/talker_profile.h"
#include "core/insights/wrapped_room.h"
#include "ui/view/view.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// The monthly recap poster of one room: 540 x 675 points on the night colour, with a
// picture band across the top. It keeps no state and has no animation, so the poster on
// screen and the one copied or saved are the same picture.
struct WrappedPoster {
    MonthRecap recap{QDateTime()};
    WrappedRoom room = WrappedRoom::cover;
    int index = 0;
    int count = 1;
    QString name;
    std::optional<InsightsProfile::Kind> talker;
    QDateTime now; // decides the end of a month still running and the farewell

    ui::View body() const;

    // Texts of the rooms, for the rooms and their tests.
    QString dates() const;         // "Mar 1 to 31, 2026"
    QString previousLabel() const; // "vs Feb"
    QString change() const;        // "+12%", "Same", "First month"
    QString passedLine() const;    // "This month you outtalked A, B and C."
    QString closeHeadline() const; // "See you in *April.*"
    QString closeLine() const;
    struct Row {
        QString label;
        QString value;
        QString notes;
        bool operator==(const Row&) const = default;
    };
    QList<Row> recordRows() const;

private:
    ui::View content() const;
    ui::View cover() const;
    ui::View records() const;
    ui::View close() const;
    ui::View words() const;
    ui::View places() const;
    ui::View voice() const;
    ui::View newWords() const;
    ui::View shelf() const;
    ui::View talkerRoom() const;
};

} // namespace tovik
