#include "app/pill/serious_clock.h"
#include "app/pill/serious_timing.h"

namespace tovik {

namespace {

using Kind = PillState::Kind;


constexpr double handsFreeWidth = 29.5;

std::optional<SeriousClock::Message> messageOf(const PillState& s)
{
    using M = SeriousClock::Message;
    switch (s.kind) {
    case Kind::cancelled: return M::of(M::Kind::cancelled);
    case Kind::copied: return M::ofCopied(s.text);
    case Kind::message: return M::ofText(s.text, s.isError);
    case Kind::note: return M::ofNote(s.note);
    case Kind::noSpeech: return M::ofNoSpeech(s.mic);
    default: return std::nullopt;
    }
}

SeriousClock newRun(const PillState& old, double now, const PillLook& look)
{
    SeriousClock c;
    c.start = now;
    c.finish = look.finish;
    c.ink = look.ink;
    c.intro = look.intro;
    c.wait = look.wait;
    c.fromResting = old.kind == Kind::resting;
    c.blank = false;
    return c;
}

} // namespace

void SeriousClock::advance(const PillState& old, const PillState& next, double now, const PillLook& look)
{
    const double t = now - start;
    const bool open = isOpen();

    auto closeHandsFree = [&] {
        if (handsFreeOn && !handsFreeOff) {
            handsFreeOff = t;
            widthSteps.append({t, -handsFreeWidth});
        }
    };
    auto goAway = [&] {
        if (!ending && !message) {
            if (!goneAt) {
                ending = Ending{Ending::Kind::fade, PillFinish::inSync, t};
                closeHandsFree();
            }
        } else if (message) {
            if (!goneAt)
                goneAt = t;
        }
    };
    auto messageRun = [&](const Message& m) {
        *this = newRun(old, now, look);
        cold = true;
        message = m;
        messageAt = 0;
        baseWidth = SeriousMotion::messageWidth(m);
    };

    switch (next.kind) {
    case Kind::hidden:
    case Kind::done:
        if (blank)
            return;
        if (onlyResting) {
            *this = SeriousClock{};
            return;
        }
        goAway();
        restingAt.reset();
        return;
    case Kind::resting:
        if (blank) {
            SeriousClock c;
            c.start = now;
            c.ink = look.ink;
            c.restingAt = 0;
            c.onlyResting = true;
            c.blank = false;
            *this = c;
            return;
        }
        if (onlyResting)
            return;
        goAway();
        if (!restingAt) {
            restingAt = t;
            restingDelay = std::max(SeriousMotion::end(*this) - t, 0.0);
        }
        return;
    case Kind::listening:
    case Kind::handsFree:
    case Kind::commandListening:
        if (PillState::isListening(old.kind) && open) {
            if (next.kind == Kind::commandListening && !command) {
                command = true;
                commandAt = t;
            } else if (next.kind == Kind::handsFree && old.kind != Kind::handsFree) {
                handsFreeOn = t;
                widthSteps.append({t, handsFreeWidth});
            }
            return;
        }
        *this = newRun(old, now, look);
        command = next.kind == Kind::commandListening;
        if (next.kind == Kind::handsFree) {
            handsFreeOn = 0;
            widthSteps = {{0, handsFreeWidth}};
        }
        return;
    case Kind::processing:
    case Kind::commandProcessing:
        if (PillState::isListening(old.kind) && open) {
            release = t;
            closeHandsFree();
            return;
        }
        if (PillState::isProcessing(old.kind) && open)
            return;
        *this = newRun(old, now, look);
        cold = true;
        command = next.kind == Kind::commandProcessing;
        release = 0;
        return;
    case Kind::inserted:
        if (open) {
            finish = look.finish;
            ending = Ending{Ending::Kind::success, look.finish, t};
            closeHandsFree();
            return;
        }
        *this = newRun(old, now, look);
        cold = true;
        release = 0;
        ending = Ending{Ending::Kind::success, look.finish, 0};
        return;
    case Kind::cancelled:
    case Kind::copied:
    case Kind::message:
    case Kind::note:
    case Kind::noSpeech:
        break;
    }

    const Message m = *messageOf(next);
    if (message) {
        if (goneAt) {
            messageRun(m);
            return;
        }
        // Replace the message on show.
        const double s = messageAt ? *messageAt : SeriousMotion::messageStart(*this).value_or(0);
        if (t < s) {
            message = m;
            return;
        }
        const double oldWidth = SeriousMotion::messageWidth(*message);
        if (!messageAt)
            widthSteps.append({s, oldWidth - 73});
        widthSteps.append({t, SeriousMotion::messageWidth(m) - oldWidth});
        messageAt = t;
        message = m;
        return;
    }
    if (open) {
        using EK = Ending::Kind;
        EK kind = EK::quiet;
        if (m.kind == Message::Kind::note || (m.kind == Message::Kind::text && m.isError))
            kind = EK::error;
        else if (m.kind == Message::Kind::cancelled)
            kind = EK::cancel;
        ending = Ending{kind, PillFinish::inSync, t};
        closeHandsFree();
        message = m;
        return;
    }
    messageRun(m);
}

} // namespace tovik
