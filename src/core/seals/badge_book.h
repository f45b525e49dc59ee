#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

namespace tovik {

class DefaultsStore;

// The stored record of earned seals, kept apart from the history. So far only what the
// data export reads; the seal subsystem adds the seen seals, recording and saving.
struct BadgeBook {
    QMap<QString, QDateTime> earned; // seal id -> the date it was first earned

    // The book stored in the given user-defaults store; empty when nothing is stored.
    // Never fails. Nothing writes a book yet, so this is always the empty book.
    static BadgeBook load(const DefaultsStore& defaults);

    bool operator==(const BadgeBook&) const = default;
};

} // namespace tovik
