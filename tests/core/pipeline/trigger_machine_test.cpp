#include "core/pipeline/trigger_machine.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

using TM = TriggerMachine;
using E = TM::Event;
using A = TM::Action;
using R = TM::CancelReason;

TM machine(TM::State state)
{
    TM m(TM::Timing{0.25, 0.375, 900});
    m.state = state;
    return m;
}

struct Row {
    const char* name;
    TM::State before;
    E event;
    double now;
    TM::State after;
    QList<A> actions;
};

// The transition table, one named row per case; times are uptime seconds.
TEST(TriggerMachineTest, TransitionTable)
{
    // clang-format off
    const Row rows[] = {
        {"idle press starts",            TM::Idle{},             E::triggerDown,  10,      TM::Held{10},          {A::startListening()}},
        {"hold of exactly minHold",      TM::Held{10},           E::triggerUp,    10.25,   TM::Idle{},            {A::finish()}},
        {"release a hair early",         TM::Held{10},           E::triggerUp,    10.2499, TM::Tapped{10, 10.2499}, {}},
        {"other key during hold",        TM::Held{10},           E::otherKeyDown, 11,      TM::Suppressed{},      {A::cancel(R::chord)}},
        {"escape during hold",           TM::Held{10},           E::escape,       11,      TM::Suppressed{},      {A::cancel(R::escape)}},
        {"hold deadline due",            TM::Held{10},           E::deadline,     910,     TM::Suppressed{},      {A::finish()}},
        {"hold deadline early",          TM::Held{10},           E::deadline,     909.9,   TM::Held{10},          {}},
        {"abort during hold",            TM::Held{10},           E::abort,        11,      TM::Suppressed{},      {A::cancel(R::chord)}},
        {"repeat down while held",       TM::Held{10},           E::triggerDown,  11,      TM::Held{10},          {}},
        {"second press at window edge",  TM::Tapped{10, 10.25},   E::triggerDown,  10.625,  TM::HandsFree{10, true}, {A::enterHandsFree()}},
        {"second press a hair late",     TM::Tapped{10, 10.25},   E::triggerDown,  10.6251, TM::Held{10.6251},     {A::cancel(R::strayTap), A::startListening()}},
        {"other key after a tap",        TM::Tapped{10, 10.25},   E::otherKeyDown, 10.2,    TM::Idle{},            {A::cancel(R::strayTap)}},
        {"escape after a tap",           TM::Tapped{10, 10.25},   E::escape,       10.2,    TM::Idle{},            {A::cancel(R::escape)}},
        {"tap window runs out",          TM::Tapped{10, 10.25},   E::deadline,     10.625,  TM::Idle{},            {A::cancel(R::strayTap)}},
        {"tap deadline not yet due",     TM::Tapped{10, 10.25},   E::deadline,     10.3,    TM::Tapped{10, 10.25},  {}},
        {"abort after a tap",            TM::Tapped{10, 10.25},   E::abort,        10.2,    TM::Idle{},            {A::cancel(R::chord)}},
        {"hands-free ends on a press",   TM::HandsFree{10, false}, E::triggerDown, 20,     TM::Suppressed{},      {A::finish()}},
        {"hands-free second release",    TM::HandsFree{10, true},  E::triggerUp,   10.6,   TM::HandsFree{10, false}, {}},
        {"escape, second press down",    TM::HandsFree{10, true},  E::escape,      11,     TM::Suppressed{},      {A::cancel(R::escape)}},
        {"escape after the release",     TM::HandsFree{10, false}, E::escape,      11,     TM::Idle{},            {A::cancel(R::escape)}},
        {"hands-free limit from first press", TM::HandsFree{10, false}, E::deadline, 910,  TM::Idle{},            {A::finish()}},
        {"abort in hands-free",          TM::HandsFree{10, true},  E::abort,       11,     TM::Suppressed{},      {A::cancel(R::chord)}},
        {"other keys ignored hands-free", TM::HandsFree{10, false}, E::otherKeyDown, 11,   TM::HandsFree{10, false}, {}},
        {"suppressed press starts anew", TM::Suppressed{},       E::triggerDown,  30,      TM::Held{30},          {A::startListening()}},
        {"suppressed release",           TM::Suppressed{},       E::triggerUp,    30,      TM::Idle{},            {}},
        {"escape in idle",               TM::Idle{},             E::escape,       30,      TM::Idle{},            {}},
        {"release in idle",              TM::Idle{},             E::triggerUp,    30,      TM::Idle{},            {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        TM m = machine(row.before);
        const auto actions = m.handle(row.event, row.now);
        EXPECT_EQ(actions, row.actions) << row.name;
        EXPECT_EQ(m.state, row.after) << row.name << ": " << TM::describe(m.state).toStdString();
    }
}

TEST(TriggerMachineTest, DeadlinesAndLiveness)
{
    TM fresh;
    EXPECT_FALSE(fresh.nextDeadline());
    EXPECT_FALSE(fresh.isSessionLive());

    EXPECT_EQ(machine(TM::Held{10}).nextDeadline(), 910);
    EXPECT_EQ(machine(TM::Tapped{10, 10.25}).nextDeadline(), 10.625);
    EXPECT_EQ(machine(TM::HandsFree{10, false}).nextDeadline(), 910);
    EXPECT_FALSE(machine(TM::Suppressed{}).nextDeadline());
    EXPECT_TRUE(machine(TM::HandsFree{10, true}).isSessionLive());
    EXPECT_FALSE(machine(TM::Suppressed{}).isSessionLive());
}

TEST(TriggerMachineTest, DoubleTapIntoHandsFreeAndOut)
{
    TM m(TM::Timing{0.25, 0.4, 900});
    EXPECT_EQ(m.handle(E::triggerDown, 1.0), QList<A>{A::startListening()});
    EXPECT_TRUE(m.handle(E::triggerUp, 1.1).isEmpty());
    EXPECT_EQ(m.handle(E::triggerDown, 1.3), QList<A>{A::enterHandsFree()});
    EXPECT_TRUE(m.handle(E::triggerUp, 1.4).isEmpty());
    EXPECT_EQ(m.handle(E::triggerDown, 5.0), QList<A>{A::finish()});
    EXPECT_TRUE(m.handle(E::triggerUp, 5.1).isEmpty());
    EXPECT_EQ(m.state, TM::State(TM::Idle{}));
}

TEST(TriggerMachineTest, WindowIsTheClampedDoubleClickInterval)
{
    EXPECT_EQ(TM::doubleTapWindowFor(0.2), 0.35);
    EXPECT_EQ(TM::doubleTapWindowFor(0.4), 0.4);
    EXPECT_EQ(TM::doubleTapWindowFor(0.9), 0.5);
}

} // namespace
} // namespace tovik
