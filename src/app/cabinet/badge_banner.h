#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "core/seals/badges.h"
#include "ui/view/view.h"

namespace tovik {

// One row announcing newly earned seals: the first seal stamped into place, a line naming
// it, "See your seals" and a cross. It decides nothing by itself: the embedding view
// passes the seals in and takes every press as a callback.
struct BadgeBanner {
    QList<BadgeState> states; // never empty; only the first is drawn
    std::function<void(const QList<BadgeState>&)> onShown = [](const QList<BadgeState>&) {};
    std::function<void()> onSeals;
    std::function<void()> onDismiss;

    // "A new seal: <title>." or "A secret seal: <title>." for a secret first seal.
    static QString title(const QList<BadgeState>& states);
    // The first seal's note, then " It's in your collection." or " And <n> more in your
    // collection."
    static QString line(const QList<BadgeState>& states);
    // The stamp at progress 0 (before) to 1 (in place): scale, turn (radians), opacity.
    struct Stamp {
        double scale = 1;
        double angle = 0;
        double opacity = 1;
    };
    static Stamp stamp(double pressed);

    ui::View body() const;
};

} // namespace tovik
