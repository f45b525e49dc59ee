#include "app/insertion/paste_flow.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tovik::test {
namespace paste_flow_test {

using Do = PasteFlow::Step::Do;
using Outcome = PasteFlow::Outcome;
using Return = PasteFlow::Return;
using State = PasteFlow::State;

// The world a paste meets, in seconds from its start (the claim's and the key's own times
// from the claim and the key); none: never.
struct World {
    std::optional<double> keysUpAt = 0.0;
    bool canPaste = true;
    bool seesRequests = true;
    bool unknownField = false;
    int unansweredReads = 0;
    bool stopped = false;
    std::optional<double> claimTakes = 0.0;
    Outcome focus = Outcome::posted;
    bool fieldReadable = true;
    std::optional<double> readAfter = 0.01;
    std::optional<double> showAfter = 0.1;
    bool placed = false;
    // Typed key by key (`length` characters): its keys go out for this long after the key; none: never done.
    bool typed = false;
    qint64 length = 20;
    std::optional<double> typingFor = 0.3;
    // The field keeps growing until this long after the key (the desktop behind our keys).
    double typedLandsAfter = 0;
};

struct Ran {
    Outcome outcome = Outcome::posted;
    Return clipboard = Return::none;
    bool arrived = false;
    double at = 0;
    int reads = 0;
    QString path;
};

QString nameOf(State state)
{
    static const QStringList names{
        QStringLiteral("releasingKeys"), QStringLiteral("saving"),        QStringLiteral("waitingForOwner"),
        QStringLiteral("claiming"),      QStringLiteral("posting"),       QStringLiteral("awaitingRead"),
        QStringLiteral("lettingRead"),   QStringLiteral("awaitingField"), QStringLiteral("checkingPlacement"),
        QStringLiteral("settling"),      QStringLiteral("typing"),        QStringLiteral("checkingTyped"),
        QStringLiteral("finished"),
    };
    return names.value(int(state));
}

// Runs the flow against the world as the inserter would: each step done, the clock moved by
// each wait, each sight taken for the state the flow is in.
Ran drive(const World& w)
{
    PasteFlow::Setup setup;
    setup.keysDown = w.keysUpAt != 0.0;
    setup.canPaste = w.canPaste;
    setup.seesRequests = w.seesRequests;
    setup.unknownField = w.unknownField;
    setup.typed = w.typed;
    setup.length = w.length;
    PasteFlow flow(setup, 0);
    double now = 0;
    std::optional<double> claimed;
    std::optional<double> posted;
    Ran ran;
    QStringList path;
    PasteFlow::Sight sight;
    const auto mark = [&] {
        if (flow.state() != State::finished && (path.isEmpty() || path.last() != nameOf(flow.state())))
            path.append(nameOf(flow.state()));
    };
    PasteFlow::Step step = flow.start();
    mark();
    for (int guard = 0; step.what != Do::finish && guard < 10000; ++guard) {
        switch (step.what) {
        case Do::wait:
            now += step.seconds;
            break;
        case Do::save:
            ++ran.reads;
            sight.answered = ran.reads > w.unansweredReads;
            sight.stopped = w.stopped;
            break;
        case Do::claim:
            claimed = now;
            break;
        case Do::post:
            posted = now;
            sight.focus = w.focus;
            sight.fieldReadable = w.fieldReadable;
            break;
        case Do::look:
        case Do::finish:
            break;
        }
        const auto since = [&](const std::optional<double>& from, const std::optional<double>& after) {
            return from && after && now - *from >= *after - 1e-9;
        };
        sight.now = now;
        sight.keysDown = !w.keysUpAt || now < *w.keysUpAt - 1e-9;
        sight.holdsText = since(claimed, w.claimTakes);
        sight.read = since(posted, w.readAfter);
        sight.changed = w.fieldReadable ? std::optional(since(posted, w.showAfter)) : std::nullopt;
        sight.placed = w.placed;
        sight.typing = posted && !since(posted, w.typingFor);
        if (w.typed && flow.state() == State::checkingTyped) {
            const bool landed = since(posted, w.typedLandsAfter);
            sight.changed = !landed;
            sight.placed = w.placed && landed;
        }
        step = flow.next(sight);
        mark();
    }
    ran.outcome = step.outcome;
    ran.clipboard = step.clipboard;
    ran.arrived = flow.arrived();
    ran.at = now;
    ran.path = path.join(u' ');
    EXPECT_EQ(flow.state(), State::finished);
    return ran;
}

World with(const std::function<void(World&)>& change)
{
    World w;
    change(w);
    return w;
}

struct Case {
    const char* name;
    World world;
    Outcome outcome;
    Return clipboard;
    bool arrived;
    double at;
    int reads;
    const char* path;
};

TEST(PasteFlow, EachWorldEndsInItsOwnWay)
{
    // clang-format off
    const Case cases[] = {
        {"read at once, shown in the field", World{},
         Outcome::posted, Return::settle, true, 0.25, 1, "saving claiming posting awaitingRead lettingRead awaitingField"},
        {"no read to see: the time a paste always had", with([](World& w) { w.seesRequests = false; }),
         Outcome::posted, Return::settle, true, 0.25, 1, "saving claiming posting settling"},
        {"no read to see, a field that cannot be read", with([](World& w) { w.seesRequests = false; w.fieldReadable = false; }),
         Outcome::posted, Return::settle, false, 0.25, 1, "saving claiming posting settling"},
        {"read, but a field that cannot be read", with([](World& w) { w.fieldReadable = false; }),
         Outcome::posted, Return::settle, false, 0.25, 1, "saving claiming posting awaitingRead lettingRead"},
        {"read, never shown: the text stays for the user", with([](World& w) { w.showAfter = std::nullopt; }),
         Outcome::unread, Return::none, false, 0.75, 1, "saving claiming posting awaitingRead lettingRead awaitingField checkingPlacement"},
        {"read over a selection as long as itself", with([](World& w) { w.showAfter = std::nullopt; w.placed = true; }),
         Outcome::posted, Return::settle, true, 0.75, 1, "saving claiming posting awaitingRead lettingRead awaitingField checkingPlacement"},
        {"a target that reads late but in time", with([](World& w) { w.readAfter = 1.0; w.showAfter = 1.05; }),
         Outcome::posted, Return::settle, true, 1.06, 1, "saving claiming posting awaitingRead lettingRead awaitingField"},
        {"never read: the text stays for the user", with([](World& w) { w.readAfter = std::nullopt; }),
         Outcome::unread, Return::none, false, 1.5, 1, "saving claiming posting awaitingRead"},
        {"never read by a field that may take a password", with([](World& w) { w.readAfter = std::nullopt; w.unknownField = true; }),
         Outcome::unread, Return::giveBack, false, 1.5, 1, "saving claiming posting awaitingRead"},
        {"a window that may read on its own gets longer", with([](World& w) { w.unknownField = true; w.fieldReadable = false; }),
         Outcome::posted, Return::settle, false, 0.52, 1, "saving claiming posting awaitingRead lettingRead"},
        {"the modifiers go up after half a second", with([](World& w) { w.keysUpAt = 0.5; }),
         Outcome::posted, Return::settle, true, 0.75, 1, "releasingKeys saving claiming posting awaitingRead lettingRead awaitingField"},
        {"a modifier held past the bound", with([](World& w) { w.keysUpAt = std::nullopt; }),
         Outcome::keysHeld, Return::none, false, 2.0, 0, "releasingKeys"},
        {"a primary selection this desktop lacks", with([](World& w) { w.canPaste = false; }),
         Outcome::notPosted, Return::none, false, 0, 0, ""},
        {"no longer wanted once the clipboard is read", with([](World& w) { w.stopped = true; }),
         Outcome::notPosted, Return::none, false, 0, 1, "saving"},
        {"the clipboard's owner answers the second read", with([](World& w) { w.unansweredReads = 1; }),
         Outcome::posted, Return::settle, true, 0.5, 2, "saving waitingForOwner saving claiming posting awaitingRead lettingRead awaitingField"},
        {"an owner that never answers: the text lands all the same", with([](World& w) { w.unansweredReads = 5; }),
         Outcome::posted, Return::settle, true, 0.5, 2, "saving waitingForOwner saving claiming posting awaitingRead lettingRead awaitingField"},
        {"a claim the server takes late", with([](World& w) { w.claimTakes = 0.1; }),
         Outcome::posted, Return::settle, true, 0.35, 1, "saving claiming posting awaitingRead lettingRead awaitingField"},
        {"a claim the server never takes", with([](World& w) { w.claimTakes = std::nullopt; }),
         Outcome::notPosted, Return::giveBack, false, 0.3, 1, "saving claiming"},
        {"another application came to the front", with([](World& w) { w.focus = Outcome::otherApp; }),
         Outcome::otherApp, Return::giveBack, false, 0, 1, "saving claiming posting"},
        // Typed where no clipboard reaches other applications: done once the last key went out,
        // pasted only where the field shows the text as sent, unverified where it cannot be read.
        {"typed, the text before the caret as sent", with([](World& w) { w.typed = true; w.seesRequests = false; w.placed = true; }),
         Outcome::posted, Return::settle, true, 0.3, 1, "saving claiming posting typing checkingTyped"},
        {"typed into a field that cannot be read", with([](World& w) { w.typed = true; w.seesRequests = false; w.fieldReadable = false; }),
         Outcome::posted, Return::settle, false, 0.3, 1, "saving claiming posting typing"},
        {"typed, but the field shows something else", with([](World& w) { w.typed = true; w.seesRequests = false; }),
         Outcome::unread, Return::none, false, 1.8, 1, "saving claiming posting typing checkingTyped"},
        {"a long text typed for seconds", with([](World& w) { w.typed = true; w.seesRequests = false; w.placed = true; w.length = 500; w.typingFor = 8.0; }),
         Outcome::posted, Return::settle, true, 8.0, 1, "saving claiming posting typing checkingTyped"},
        {"the desktop passes the keys on a second behind ours", with([](World& w) { w.typed = true; w.seesRequests = false; w.placed = true; w.typedLandsAfter = 1.3; }),
         Outcome::posted, Return::settle, true, 1.3, 1, "saving claiming posting typing checkingTyped"},
        {"typing that never ends", with([](World& w) { w.typed = true; w.seesRequests = false; w.placed = true; w.typingFor = std::nullopt; }),
         Outcome::unread, Return::none, false, 2.0, 1, "saving claiming posting typing"},
        {"a password field took the focus", with([](World& w) { w.focus = Outcome::secureField; }),
         Outcome::secureField, Return::giveBack, false, 0, 1, "saving claiming posting"},
        {"the key could not be made", with([](World& w) { w.focus = Outcome::notPosted; }),
         Outcome::notPosted, Return::giveBack, false, 0, 1, "saving claiming posting"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = drive(c.world);
        EXPECT_EQ(ran.outcome, c.outcome);
        EXPECT_EQ(ran.clipboard, c.clipboard);
        EXPECT_EQ(ran.arrived, c.arrived);
        EXPECT_NEAR(ran.at, c.at, 0.021);
        EXPECT_EQ(ran.reads, c.reads);
        EXPECT_EQ(ran.path.toStdString(), c.path);
    }
}

// The log tells why a paste waited or gave up, and marks what lost the user's content.
TEST(PasteFlow, ItsNotesSayWhyItWaitedOrGaveUp)
{
    PasteFlow::Setup setup;
    setup.keysDown = true;
    PasteFlow flow(setup, 0);
    EXPECT_EQ(flow.start().note, QStringLiteral("Paste waits for the modifier keys to be let go"));
    PasteFlow::Sight sight;
    sight.answered = false;
    EXPECT_EQ(flow.next(sight).what, Do::save);
    EXPECT_EQ(flow.next(sight).note, QStringLiteral("Paste waits: the program holding the clipboard did not answer"));
    EXPECT_EQ(flow.next(sight).what, Do::save);
    const PasteFlow::Step without = flow.next(sight);
    EXPECT_EQ(without.what, Do::claim);
    EXPECT_TRUE(without.fault);
    EXPECT_EQ(without.note, QStringLiteral("The program holding the clipboard did not answer: its content cannot be given back"));
}

} // namespace paste_flow_test
} // namespace tovik::test
