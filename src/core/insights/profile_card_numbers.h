#pragma once

#include "core/insights/profile_facts.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

// The block of numbers that ends the talker-profile reveal card: pace against a typist and
// the tiles, each with what changed since the previous edition.
struct ProfileCardNumbers {
    struct Tile {
        QString label; // also its identity
        QString value;
        std::optional<qint64> count;
        std::optional<QString> unit;
        std::optional<QString> change;
        bool operator==(const Tile&) const = default;
    };

    std::optional<qint64> wpm;
    std::optional<QString> typist; // "2.5× the average typist"
    std::optional<QString> wpmChange; // "Up 10 since 4,000"
    QList<Tile> tiles;

    static ProfileCardNumbers make(const ProfileFacts& now, std::optional<qint64> wpm, double minutesSaved, qint64 words,
                                   qint64 streak, const std::optional<ProfileFacts>& before, std::optional<qint64> since,
                                   const std::function<QString(double)>& saved);

    bool operator==(const ProfileCardNumbers&) const = default;
};

} // namespace tovik
