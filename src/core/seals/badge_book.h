#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

#include "core/seals/badges.h"

namespace tovik {

class DefaultsStore;

// The stored memory of seals, kept apart from the history so that a seal outlives the
// dictations that earned it: when each seal was first earned, which earned seals need no
// celebration, and since when this installation has known each seal. Saving merges into
// what is stored, so writers working from older copies lose nothing of each other's.
struct BadgeBook {
    QMap<QString, QDateTime> earned; // seal id -> first earned; only ever moves earlier
    QSet<QString> seen; // shown, or earned before the seal was known
    QMap<QString, QDateTime> knownSince; // seal id -> first recorded by this installation

    // Stored under "sealsEarned", "sealsSeen" and "sealsKnownSince"; anything missing or
    // of the wrong type reads as empty. Never fails.
    static BadgeBook load(const DefaultsStore& defaults);
    // Merges into what is stored: the earlier date wins, seen ids are united, and entries
    // this book does not hold stay as they are. Never removes anything.
    void save(const DefaultsStore& defaults) const;

    // Takes in a fresh evaluation (none: only learn the catalogue) and returns one state per
    // catalogue seal with the book's dates; writes nothing.
    QList<BadgeState> record(const std::optional<QList<BadgeState>>& states, const QDateTime& now);
    // The earned states not yet seen, most recently earned first.
    QList<BadgeState> unseen(const QList<BadgeState>& states) const;

    // Loads, adds the ids to the seen ones and saves; writes nothing when none is new.
    static void markSeen(const QStringList& ids, const DefaultsStore& defaults);
    // Loads, records the states and saves.
    static void keep(const std::optional<QList<BadgeState>>& states, const DefaultsStore& defaults, const QDateTime& now);

    bool operator==(const BadgeBook&) const = default;
};

} // namespace tovik
