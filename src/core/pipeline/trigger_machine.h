#pragma once

#include <QString>
#include <QList>
#include <optional>
#include <variant>

namespace tovik {

// What the presses and releases of the dictation key mean: hold-to-talk, a short tap that
// waits for a second one, a double tap into hands-free dictation, and the cancels (Escape,
// another key, a stray tap, the command chord). A plain value: the owner feeds it events
// with the current uptime, performs the actions it returns and arms a timer for
// nextDeadline(). All times are uptime seconds.
class TriggerMachine {
public:
    struct Timing {
        double minHold = 0.25;        // the shortest press that counts as hold-to-talk
        double doubleTapWindow = 0.4; // release of a short press to the second press
        double maxSession = 900;      // the longest dictation, from the first press

        bool operator==(const Timing&) const = default;
    };

    struct Held {
        double since = 0;
        bool operator==(const Held&) const = default;
    };
    struct Tapped {
        double sessionStart = 0;
        double upAt = 0;
        bool operator==(const Tapped&) const = default;
    };
    struct HandsFree {
        double sessionStart = 0;
        bool pressDown = false; // the second press of the double tap is still down
        bool operator==(const HandsFree&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    // The dictation ended while the key is still down; waits for the release.
    struct Suppressed {
        bool operator==(const Suppressed&) const = default;
    };
    using State = std::variant<Held, Tapped, HandsFree, Idle, Suppressed>;

    enum class Event { triggerDown, triggerUp, otherKeyDown, escape, deadline, abort };
    enum class CancelReason { strayTap, chord, escape };

    struct Action {
        enum class Kind { cancel, startListening, enterHandsFree, finish };
        Kind kind = Kind::finish;
        CancelReason reason = CancelReason::strayTap; // for cancel only

        static Action cancel(CancelReason reason) { return {Kind::cancel, reason}; }
        static Action startListening() { return {Kind::startListening}; }
        static Action enterHandsFree() { return {Kind::enterHandsFree}; }
        static Action finish() { return {Kind::finish}; }
        bool operator==(const Action& other) const
        {
            return kind == other.kind && (kind != Kind::cancel || reason == other.reason);
        }
    };

    TriggerMachine() = default;
    explicit TriggerMachine(Timing timing)
        : timing(timing)
    {
    }

    // Applies one event and returns the actions in the order the caller performs them.
    QList<Action> handle(Event event, double now);

    std::optional<double> nextDeadline() const;
    bool isSessionLive() const;

    State state = Idle{};
    Timing timing;

    // The double-tap window from the desktop's double-click interval, clamped to 0.35...0.5.
    static double doubleTapWindowFor(double doubleClickSeconds);

    static QString name(CancelReason reason);
    static QString describe(const Action& action);
    static QString describe(const QList<Action>& actions);
    static QString describe(const State& state);
};

} // namespace tovik
