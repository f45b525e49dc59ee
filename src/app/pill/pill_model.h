#pragma once

#include "app/pill/serious_clock.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace tovik {

// What the pill views draw: the state, style and look, the time line, whether the panel is
// parked, and the callbacks of the pill's buttons. Setting the state stamps the listening
// times and advances the time line. Main thread only.
class PillModel final : public QObject {
    Q_OBJECT
public:
    const PillState& state() const { return m_state; }
    // `now` is the absolute time of the change (pillTime() when unset).
    void setState(const PillState& state, std::optional<double> now = std::nullopt);

    PillStyle style = PillStyle::serious;
    PillLook look;
    SeriousClock serious;
    std::optional<QDateTime> listenStart;
    std::optional<QDateTime> releasedAt;

    bool parked() const { return m_parked; }
    void setParked(bool parked);

    std::function<void()> onStopTapped;
    std::function<void()> onCancelTapped;
    std::function<void()> onUndoTapped;
    std::function<void(PillNote::Action)> onNoteAction;
    std::function<void(PillNote::Action)> onNoteActionTapped;

Q_SIGNALS:
    void changed();

private:
    PillState m_state = PillState::of(PillState::Kind::hidden);
    bool m_parked = true;
};

} // namespace tovik
