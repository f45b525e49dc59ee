#include "app/insertion/paste_flow.h"

#include <iterator>

namespace tovik {

using Do = PasteFlow::Step::Do;


PasteFlow::PasteFlow(Setup setup, double now)
    : m_setup(setup)
    , m_began(now)
{
}

PasteFlow::Step PasteFlow::start()
{
    // The paste key goes out with whatever modifier the user still holds (the trigger key
    // makes Control-V Super-Control-V): it waits for them.
    if (m_setup.keysDown) {
        Step step = enter(State::releasingKeys, wait(releasePoll));
        step.note = QStringLiteral("Paste waits for the modifier keys to be let go");
        return step;
    }
    return afterKeys();
}

PasteFlow::Step PasteFlow::afterKeys()
{
    if (!m_setup.canPaste)
        return finish(Outcome::notPosted, Return::none);
    ++m_reads;
    return enter(State::saving, Step{Do::save});
}

PasteFlow::Step PasteFlow::next(const Sight& sight)
{
    // Each state's own judgement of what was seen, in the order of State.
    using Judge = Step (PasteFlow::*)(const Sight&);
    static constexpr Judge judges[] = {
        &PasteFlow::fromKeys,  &PasteFlow::fromSaving,    &PasteFlow::fromOwnerWait, &PasteFlow::fromClaim,
        &PasteFlow::afterPost, &PasteFlow::fromReadWait,  &PasteFlow::afterRead,     &PasteFlow::fromField,
        &PasteFlow::fromPlacement, &PasteFlow::fromSettling, &PasteFlow::fromTyping,    &PasteFlow::fromTyped,
        &PasteFlow::fromFinished,
    };
    static_assert(std::size(judges) == std::size_t(State::finished) + 1);
    return (this->*judges[std::size_t(m_state)])(sight);
}

PasteFlow::Step PasteFlow::fromKeys(const Sight& sight)
{
    if (!sight.keysDown)
        return afterKeys();
    if (sight.now - m_began >= releaseLimit)
        return finish(Outcome::keysHeld, Return::none, QStringLiteral("Paste held back: a modifier key is still down"));
    return wait(releasePoll);
}

PasteFlow::Step PasteFlow::fromSaving(const Sight& sight)
{
    if (sight.stopped)
        return finish(Outcome::notPosted, Return::none);
    if (!sight.answered && m_reads < ownerReads) {
        Step step = enter(State::waitingForOwner, wait(ownerWait));
        step.note = QStringLiteral("Paste waits: the program holding the clipboard did not answer");
        return step;
    }
    m_since = sight.now;
    Step step = enter(State::claiming, Step{Do::claim});
    if (!sight.answered) {
        // The text must land all the same; what the clipboard held cannot come back.
        step.note = QStringLiteral("The program holding the clipboard did not answer: its content cannot be given back");
        step.fault = true;
    }
    return step;
}

PasteFlow::Step PasteFlow::fromOwnerWait(const Sight&)
{
    ++m_reads;
    return enter(State::saving, Step{Do::save});
}

PasteFlow::Step PasteFlow::fromClaim(const Sight& sight)
{
    // A claim the X server turned down is made again from the event loop: the paste key
    // waits until the text is there.
    if (sight.holdsText)
        return enter(State::posting, Step{Do::post});
    if (sight.now - m_since < claimLimit)
        return wait(claimPoll);
    return finish(Outcome::notPosted, Return::giveBack, QStringLiteral("Paste not sent: the clipboard did not take the text"),
                  true);
}

PasteFlow::Step PasteFlow::fromReadWait(const Sight& sight)
{
    if (sight.read) {
        // A window that shows nothing of itself may read on its own before the paste (a
        // browser watching the clipboard): it gets longer before its clipboard goes back.
        return enter(State::lettingRead, wait(m_setup.unknownField ? unknownReadGrace : readGrace));
    }
    if (sight.now - m_posted < readLimit)
        return wait(readPoll);
    return finish(Outcome::unread, m_setup.unknownField ? Return::giveBack : Return::none,
                  QStringLiteral("Paste not read by the target in time: the text stays on the clipboard"));
}

PasteFlow::Step PasteFlow::fromField(const Sight& sight)
{
    if (sight.changed == false && sight.now - m_since < arriveLimit)
        return wait(readPoll);
    if (sight.changed == false)
        return enter(State::checkingPlacement, Step{Do::look});
    m_arrived = sight.changed.has_value();
    return finish(Outcome::posted, Return::settle);
}

PasteFlow::Step PasteFlow::fromPlacement(const Sight& sight)
{
    // A paste over a selection as long as itself leaves the length alone.
    if (!sight.placed)
        return finish(Outcome::unread, Return::none,
                      QStringLiteral("Paste read but not shown in the field: the text stays on the clipboard"));
    m_arrived = true;
    return finish(Outcome::posted, Return::settle);
}

PasteFlow::Step PasteFlow::fromSettling(const Sight& sight)
{
    m_arrived = m_readsField && sight.changed == true;
    return finish(Outcome::posted, Return::settle);
}

PasteFlow::Step PasteFlow::fromTyping(const Sight& sight)
{
    if (sight.typing && sight.now - m_posted < typingBase + typingPerCharacter * double(m_setup.length))
        return wait(readPoll);
    if (sight.typing)
        return finish(Outcome::unread, Return::none, QStringLiteral("Typing did not finish in time: the text stays in History"), true);
    // Nothing tells what landed: it is left unverified.
    if (!m_readsField)
        return finish(Outcome::posted, Return::settle);
    m_since = sight.now;
    return enter(State::checkingTyped, Step{Do::look});
}

PasteFlow::Step PasteFlow::fromTyped(const Sight& sight)
{
    if (sight.placed) {
        m_arrived = true;
        return finish(Outcome::posted, Return::settle);
    }
    // The desktop passes keys on at its own pace, behind ours: the text is waited for as long as
    // the field keeps growing, and a moment after it last changed.
    if (sight.changed == true)
        m_since = sight.now;
    if (sight.now - m_since < typedQuiet && sight.now - m_posted < typingBase + 2 * typingPerCharacter * double(m_setup.length))
        return wait(readPoll);
    return finish(Outcome::unread, Return::none,
                  QStringLiteral("Typed, but the field does not show the text as sent: it stays in History"), true);
}

PasteFlow::Step PasteFlow::fromFinished(const Sight&)
{
    return finish(Outcome::notPosted, Return::none);
}

PasteFlow::Step PasteFlow::afterPost(const Sight& sight)
{
    // The target was judged at the key's release, maybe seconds ago: the key went only where
    // the focus still is the target's.
    if (sight.focus != Outcome::posted)
        return finish(sight.focus, Return::giveBack);
    m_posted = sight.now;
    m_readsField = sight.fieldReadable;
    if (m_setup.typed)
        return enter(State::typing, Step{Do::look});
    // The user's clipboard comes back only once the target has asked for the text: a target
    // busy for a moment would otherwise paste the user's old content, or nothing.
    if (m_setup.seesRequests)
        return enter(State::awaitingRead, Step{Do::look});
    return enter(State::settling, wait(pasteWait));
}

PasteFlow::Step PasteFlow::afterRead(const Sight& sight)
{
    // A clipboard manager reading every new content may have been the one asking: the target
    // still gets the time it always had.
    if (const double since = sight.now - m_posted; !m_rested && since < pasteWait) {
        m_rested = true;
        return wait(pasteWait - since);
    }
    // Where the field can be read, the text must show there before it counts as pasted.
    if (!m_readsField)
        return finish(Outcome::posted, Return::settle);
    m_since = sight.now;
    return enter(State::awaitingField, Step{Do::look});
}

PasteFlow::Step PasteFlow::wait(double seconds) const
{
    Step step{Do::wait};
    step.seconds = seconds;
    return step;
}

PasteFlow::Step PasteFlow::enter(State state, Step step)
{
    m_state = state;
    return step;
}

PasteFlow::Step PasteFlow::finish(Outcome outcome, Return clipboard, QString note, bool fault)
{
    m_state = State::finished;
    Step step{Do::finish};
    step.outcome = outcome;
    step.clipboard = clipboard;
    step.note = std::move(note);
    step.fault = fault;
    return step;
}

} // namespace tovik
