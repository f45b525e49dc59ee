#pragma once

#include "app/pill/level_meter.h"
#include "app/pill/pill_state.h"
#include "app/pipeline/main_timer.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace tovik {

// The pill's model: what its buttons call.
struct PillModel {
    std::function<void()> onStopTapped;
    std::function<void()> onCancelTapped;
    std::function<void()> onUndoTapped;
    std::function<void(PillNote::Action)> onNoteAction;
};

// The dictation pill. So far it keeps the state it is asked to show (and every state it
// was asked to show, for tests and the self-test); the floating panel that draws it
// comes with the floating surfaces. Main thread only.
class PillController final : public QObject {
    Q_OBJECT
public:
    struct Shown {
        PillState state;
        std::optional<double> autoHideAfter;
        bool operator==(const Shown&) const = default;
    };

    // Shows the state; with a number, hides the pill after that many seconds.
    void show(const PillState& state, std::optional<double> autoHideAfter = std::nullopt);
    // Back to the idle look, then hidden.
    void applyIdle();
    // The closing fold, then hidden.
    void finishAndHide();

    PillModel& model() { return m_model; }
    LevelMeter& meter() { return m_meter; }

    const PillState& state() const { return m_state; }
    const QList<Shown>& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

Q_SIGNALS:
    void changed();

private:
    void set(const PillState& state);

    PillModel m_model;
    LevelMeter m_meter;
    PillState m_state = PillState::of(PillState::Kind::hidden);
    QList<Shown> m_history;
    MainTimer m_autoHide;
};

} // namespace tovik
