#include "app/pipeline/dictation_flow.h"

namespace tovik::DictationFlow {

Take take(bool released, bool command)
{
    if (!released)
        return Take::none;
    return command ? Take::command : Take::dictation;
}

bool keepsAudio(bool capturing, const std::function<bool()>& secure)
{
    return !capturing && !secure();
}

Speech speech(const VAD::Detection& detection)
{
    if (detection.segments.isEmpty())
        return Speech::none;
    return detection.reading.tier == VAD::Tier::quiet ? Speech::quiet : Speech::heard;
}

Engine firstEngine(bool streaming)
{
    return streaming ? Engine::stream : Engine::recovery;
}

Engine fallBack(Engine failed, bool command)
{
    switch (failed) {
    case Engine::stream:
        return Engine::recovery;
    case Engine::recovery:
        return command ? Engine::none : Engine::onDevice;
    case Engine::onDevice:
    case Engine::none:
        break;
    }
    return Engine::none;
}

Cleanup cleanup(bool wholeMatch, bool offline)
{
    if (wholeMatch)
        return Cleanup::snippet;
    return offline ? Cleanup::rules : Cleanup::cleaner;
}

bool adjustsCase(Cleaner::Path path)
{
    return path == Cleaner::Path::fastPath || path == Cleaner::Path::fallback || path == Cleaner::Path::capped;
}

Road cleaned(bool capturing, bool empty)
{
    if (capturing)
        return Road::capture;
    return empty ? Road::empty : Road::inserted;
}

bool hints(const HintFacts& facts)
{
    return !facts.wholeMatch && facts.commandMode && facts.soundsLikeCommand && facts.startKnown && !facts.startSecure()
        && facts.noticeAllowed;
}

Hint hint(const SelectionFacts& facts)
{
    if (facts.selected)
        return Hint::offer;
    return facts.samePlace && facts.shouldCopy() ? Hint::copy : Hint::none;
}

std::optional<QString> copiedSelection(ClipboardWatch::Verdict verdict, const CommandSelection::Decision& decision)
{
    if (verdict != ClipboardWatch::Verdict::none)
        return std::nullopt;
    return decision.selection();
}

Insertion insertion(bool terminalOffer, bool unanswered)
{
    if (terminalOffer)
        return Insertion::held;
    return unanswered ? Insertion::afterAnswer : Insertion::now;
}

Outcome outcome(Inserter::Mode mode, bool secure, const std::function<bool()>& keptOffClipboard)
{
    Outcome out{.mode = mode};
    if (mode != Inserter::Mode::failed)
        return out;
    out.refused = secure;
    out.keptOff = !out.refused && keptOffClipboard();
    out.copy = !out.refused && !out.keptOff;
    if (out.copy)
        out.mode = Inserter::Mode::copied;
    return out;
}

Word word(const WordFacts& facts)
{
    const Outcome& outcome = facts.outcome;
    if (outcome.refused)
        return Word::passwordRefused;
    if (outcome.mode == Inserter::Mode::pasted)
        return facts.finishShown ? Word::none : Word::inserted;
    if (outcome.mode == Inserter::Mode::pastedUnverified && !facts.clipboardHoldsText())
        return Word::unconfirmed;
    if (outcome.keptOff || !facts.reachesOtherApps())
        return Word::keptInHistory;
    return facts.trusted() ? Word::copied : Word::accessibilityOff;
}

bool watchesCorrections(const CorrectionFacts& facts)
{
    return facts.pasted && facts.noticeCorrections && facts.contextAwareness && facts.element && !facts.secure
        && facts.stored;
}

} // namespace tovik::DictationFlow
