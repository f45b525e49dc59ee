#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/seals/badges.h"
#include "core/seals/cabinet_facts.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik {

// The Seals tab: every seal in its family's tray, beside (or under) the detail of the
// picked seal, or of the latest earned one when nothing is picked.
struct SealCabinet {
    struct Family {
        QString name;
        QString material;
        QList<Badge::Kind> kinds;
    };
    static const QList<Family>& families();
    // The seal in the detail: the picked one, else the latest earned (the first in
    // catalogue order among equal dates), else the first seal; none without seals.
    static std::optional<BadgeState> current(const QList<BadgeState>& states, const std::optional<QString>& selected);

    QList<BadgeState> states;
    ui::Binding<std::optional<QString>> selected;
    CabinetFacts facts;

    // On a page too narrow for the detail beside the trays, a pick scrolls the enclosing
    // scroll view until the detail shows.
    ui::View body() const;

private:
    // The trays and the detail, side by side or stacked.
    ui::View arrangement() const;
};

} // namespace tovik
