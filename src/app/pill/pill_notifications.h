#pragma once

#include "app/pill/pill_state.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace tovik {

class PillModel;

// Where no pill can show (a desktop on which any window of ours takes the keyboard), the
// dictation's state goes to the desktop's notifications instead: one notification while it
// listens, replaced in place by how it ended, which then expires; withdrawn when the pill goes
// idle with nothing to tell. Never an action (an action's button would take the focus). The
// outlet replaces whatever of ours is on screen, so at most one shows. Main thread only.
class PillNotifications final : public QObject {
    Q_OBJECT
public:
    struct Outlet {
        // Shows, replacing ours on screen; `seconds` 0: stays until replaced or withdrawn.
        std::function<void(const QString& title, const QString& body, double seconds)> show;
        std::function<void()> withdraw;
    };
    // What a state shows: its text, how long it stays (0: until replaced).
    struct Shown {
        QString title;
        QString body;
        double seconds = 0;
        bool operator==(const Shown&) const = default;
    };
    // How long an outcome stays on screen.
    static constexpr double outcomeSeconds = 4;

    PillNotifications(PillModel& model, Outlet outlet);

    // What a state puts on screen; none for the states that change nothing there (the work
    // between listening and its outcome, and the idle ones).
    static std::optional<Shown> shownFor(const PillState& state);

private:
    void follow(const PillState& state);

    PillModel& m_model;
    Outlet m_outlet;
    std::optional<PillState> m_last;
    bool m_staying = false; // ours on screen waits for its outcome
};

} // namespace tovik
