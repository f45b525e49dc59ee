#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// One seal of the catalogue.
struct Badge {
    QString id;
    QString title; // the seal's display title
    bool operator==(const Badge&) const = default;
};

// The seal catalogue. Only its lookup is here so far; the seals themselves and their
// rules arrive with the seal subsystem, and until then the catalogue is empty.
namespace Badges {

// Every seal, in the fixed catalogue order.
const QList<Badge>& all();
// The catalogue seal with that id, or nothing for an id the catalogue does not know.
std::optional<Badge> badge(const QString& id);

} // namespace Badges

} // namespace tovik
