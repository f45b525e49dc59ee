#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QCalendar>
#include <optional>

namespace tovik {

struct DictationRecord;

// One seal of the catalogue.
struct Badge {
    QString id;
    QString title; // the seal's display title
    bool operator==(const Badge&) const = default;
};

// One seal as the user holds it: earned (with the time of the dictation that first met
// its rule) or not yet.
struct BadgeState {
    QString id;
    std::optional<QDateTime> earnedAt;
    bool operator==(const BadgeState&) const = default;
};

// The seal catalogue. Only its lookup is here so far; the seals themselves and their
// rules arrive with the seal subsystem, and until then the catalogue is empty.
namespace Badges {

// Every seal, in the fixed catalogue order.
const QList<Badge>& all();
// The catalogue seal with that id, or nothing for an id the catalogue does not know.
std::optional<Badge> badge(const QString& id);
// One state per catalogue seal over the dictations; pure, callable from any thread. The
// rules come with the seals; until then the catalogue is empty and so is the result.
QList<BadgeState> evaluate(const QList<DictationRecord>& dictations, const QDateTime& now, const QCalendar& calendar);

} // namespace Badges

} // namespace tovik
