#include "core/pipeline/trigger_machine.h"

#include "core/overloaded.h"

#include <algorithm>

namespace tovik {

namespace {

using Action = TriggerMachine::Action;
using Event = TriggerMachine::Event;
using Reason = TriggerMachine::CancelReason;

} // namespace

QList<TriggerMachine::Action> TriggerMachine::handle(Event event, double now)
{
    const Timing t = timing;
    // Each branch sets the new state and returns the actions; unlisted pairs change nothing.
    return std::visit(
        Overloaded{
            [&](const Idle&) -> QList<Action> {
                if (event == Event::triggerDown) {
                    state = Held{now};
                    return {Action::startListening()};
                }
                return {};
            },
            [&](const Held held) -> QList<Action> {
                switch (event) {
                case Event::triggerUp:
                    if (now - held.since >= t.minHold) {
                        state = Idle{};
                        return {Action::finish()};
                    }
                    state = Tapped{held.since, now};
                    return {};
                case Event::otherKeyDown:
                case Event::abort:
                    state = Suppressed{};
                    return {Action::cancel(Reason::chord)};
                case Event::escape:
                    state = Suppressed{};
                    return {Action::cancel(Reason::escape)};
                case Event::deadline:
                    if (held.since + t.maxSession <= now) {
                        state = Suppressed{};
                        return {Action::finish()};
                    }
                    return {};
                case Event::triggerDown:
                    return {};
                }
                return {};
            },
            [&](const Tapped tapped) -> QList<Action> {
                switch (event) {
                case Event::triggerDown:
                    if (now - tapped.upAt <= t.doubleTapWindow) {
                        state = HandsFree{tapped.sessionStart, true};
                        return {Action::enterHandsFree()};
                    }
                    state = Held{now};
                    return {Action::cancel(Reason::strayTap), Action::startListening()};
                case Event::otherKeyDown:
                    state = Idle{};
                    return {Action::cancel(Reason::strayTap)};
                case Event::escape:
                    state = Idle{};
                    return {Action::cancel(Reason::escape)};
                case Event::deadline:
                    if (tapped.upAt + t.doubleTapWindow <= now) {
                        state = Idle{};
                        return {Action::cancel(Reason::strayTap)};
                    }
                    return {};
                case Event::abort:
                    state = Idle{};
                    return {Action::cancel(Reason::chord)};
                case Event::triggerUp:
                    return {};
                }
                return {};
            },
            [&](const HandsFree handsFree) -> QList<Action> {
                const State after = handsFree.pressDown ? State(Suppressed{}) : State(Idle{});
                switch (event) {
                case Event::triggerDown:
                    if (!handsFree.pressDown) {
                        state = Suppressed{};
                        return {Action::finish()};
                    }
                    return {};
                case Event::triggerUp:
                    if (handsFree.pressDown)
                        state = HandsFree{handsFree.sessionStart, false};
                    return {};
                case Event::escape:
                    state = after;
                    return {Action::cancel(Reason::escape)};
                case Event::deadline:
                    if (handsFree.sessionStart + t.maxSession <= now) {
                        state = after;
                        return {Action::finish()};
                    }
                    return {};
                case Event::abort:
                    state = after;
                    return {Action::cancel(Reason::chord)};
                case Event::otherKeyDown:
                    return {};
                }
                return {};
            },
            [&](const Suppressed&) -> QList<Action> {
                if (event == Event::triggerDown) {
                    state = Held{now};
                    return {Action::startListening()};
                }
                if (event == Event::triggerUp)
                    state = Idle{};
                return {};
            },
        },
        state);
}

std::optional<double> TriggerMachine::nextDeadline() const
{
    if (const auto* held = std::get_if<Held>(&state))
        return held->since + timing.maxSession;
    if (const auto* tapped = std::get_if<Tapped>(&state))
        return tapped->upAt + timing.doubleTapWindow;
    if (const auto* handsFree = std::get_if<HandsFree>(&state))
        return handsFree->sessionStart + timing.maxSession;
    return std::nullopt;
}

bool TriggerMachine::isSessionLive() const
{
    return std::holds_alternative<Held>(state) || std::holds_alternative<Tapped>(state)
        || std::holds_alternative<HandsFree>(state);
}

double TriggerMachine::doubleTapWindowFor(double doubleClickSeconds)
{
    return std::clamp(doubleClickSeconds, 0.35, 0.5);
}

QString TriggerMachine::name(CancelReason reason)
{
    switch (reason) {
    case CancelReason::strayTap:
        return QStringLiteral("strayTap");
    case CancelReason::chord:
        return QStringLiteral("chord");
    case CancelReason::escape:
        return QStringLiteral("escape");
    }
    return {};
}

QString TriggerMachine::describe(const Action& action)
{
    switch (action.kind) {
    case Action::Kind::cancel:
        return QStringLiteral("cancel(%1)").arg(name(action.reason));
    case Action::Kind::startListening:
        return QStringLiteral("startListening");
    case Action::Kind::enterHandsFree:
        return QStringLiteral("enterHandsFree");
    case Action::Kind::finish:
        return QStringLiteral("finish");
    }
    return {};
}

QString TriggerMachine::describe(const QList<Action>& actions)
{
    QStringList parts;
    for (const Action& action : actions)
        parts.append(describe(action));
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

QString TriggerMachine::describe(const State& state)
{
    return std::visit(
        Overloaded{
            [](const Held& s) { return QStringLiteral("held(since: %1)").arg(s.since, 0, 'f', 3); },
            [](const Tapped& s) {
                return QStringLiteral("tapped(sessionStart: %1, upAt: %2)").arg(s.sessionStart, 0, 'f', 3).arg(s.upAt, 0, 'f', 3);
            },
            [](const HandsFree& s) {
                return QStringLiteral("handsFree(sessionStart: %1, pressDown: %2)")
                    .arg(s.sessionStart, 0, 'f', 3)
                    .arg(s.pressDown ? QStringLiteral("true") : QStringLiteral("false"));
            },
            [](const Idle&) { return QStringLiteral("idle"); },
            [](const Suppressed&) { return QStringLiteral("suppressed"); },
        },
        state);
}

} // namespace tovik
