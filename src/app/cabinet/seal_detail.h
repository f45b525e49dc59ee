#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/seals/badges.h"
#include "core/seals/cabinet_facts.h"
#include "ui/view/view.h"

namespace tovik {

// The large teal panel of the selected seal: the picture inside its rim text, whether and
// when it was earned, its title and caption, and under a hairline the dictation that
// earned it or how far along the user is. Keeps no state.
struct SealDetail {
    BadgeState state;
    std::optional<CabinetFacts::Receipt> receipt; // ignored for a seal not earned

    // "Earned · Mar 5", "A secret seal · Mar 5", "Not yet".
    static QString status(const BadgeState& state);
    // "42% of the way." (rounded down) or "Keep going.".
    static QString progressSentence(const BadgeState& state);
    ui::View body() const;
};

} // namespace tovik
