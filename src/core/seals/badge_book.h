#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include "core/seals/badges.h"

namespace tovik {

class DefaultsStore;

// The stored record of earned seals, kept apart from the history. So far only what the
// data export reads; the seal subsystem adds the seen seals, recording and saving.
struct BadgeBook {
    QMap<QString, QDateTime> earned; // seal id -> the date it was first earned

    // The book stored in the given user-defaults store; empty when nothing is stored.
    // Never fails. Nothing writes a book yet, so this is always the empty book.
    static BadgeBook load(const DefaultsStore& defaults);

    // Takes in a fresh evaluation: a newly earned seal gets its date, an earned one keeps
    // the earlier date. Returns the states with the book's dates; writes nothing.
    QList<BadgeState> record(const QList<BadgeState>& states, const QDateTime& now);
    // Writes the book, merging with what is stored. The stored form comes with the seals;
    // until then the catalogue is empty and no seal is ever earned, so nothing is written.
    void save(const DefaultsStore& defaults) const;
    // Of the given states, the earned ones the user has not been shown. The book keeps no
    // shown seals yet, so every earned one counts.
    QList<BadgeState> unseen(const QList<BadgeState>& states) const;

    bool operator==(const BadgeBook&) const = default;
};

} // namespace tovik
