#include "app/command/command_controller.h"
#include "app/command/command_run_state.h"

#include "app/pipeline/command_selection.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/dictation_controller.h"
#include "core/command/command_prompt.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"
#include "platform/keys/key_poster.h"

namespace tovik {

// Placing a command's text: it replaces the selection, follows it as a new block, is written
// at the caret, or goes to the clipboard when the field, the focus or the selection is no
// longer the one the command was made for. Text enters another application only by paste.

namespace {
constexpr double handsLimit = 0.6;
constexpr double followUndoWait = 0.12;
constexpr double copiedTime = 2.5;
} // namespace

Task<bool> CommandController::handsFree()
{
    return m_host.inserter.modifiersReleased(Inserter::everyModifier, handsLimit);
}

void CommandController::showCopied()
{
    m_host.pill.show(PillState::copied(m_host.inserter.pasteKeyHint()), copiedTime);
}

Task<Inserter::Mode> CommandController::pasteByKind(QString text, Inserter::Target target, SessionPtr session, bool feedback,
                                                    std::function<bool()> unless)
{
    const Continuation<Inserter::Mode> done;
    pastingByKind(done, std::move(text), std::move(target), std::move(session), feedback, std::move(unless));
    return done.task();
}

MainTask CommandController::pastingByKind(Continuation<Inserter::Mode> done, QString text, Inserter::Target target,
                                          SessionPtr session, bool feedback, std::function<bool()> unless)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    std::function<void()> onDispatch;
    if (feedback && session) {
        onDispatch = [this, life, session] {
            if (life.expired())
                return;
            m_host.pill.show(PillState::of(PillState::Kind::inserted), commandInsertedTime);
            session->finishShown = true;
        };
    }
    // The inserter pastes by the field's kind: an editable field gets the user's clipboard
    // back, an uncertain one keeps the text there and is judged by its length.
    auto inserting = onMain(inserter.insert(text, target, false, std::move(unless), std::move(onDispatch)), life);
    const Inserter::Mode mode = co_await inserting;
    done.resume(mode);
}

Task<CommandController::Placement> CommandController::placeCommandResult(QString text, SessionPtr session,
                                                                         std::optional<QString> selection,
                                                                         std::optional<QString> source,
                                                                         std::optional<Inserter::CopyAnswer> copied, bool after)
{
    const Continuation<Placement> done;
    placing(done, std::move(text), std::move(session), std::move(selection), std::move(source), std::move(copied), after);
    return done.task();
}

MainTask CommandController::placing(Continuation<Placement> done, QString result, SessionPtr s, std::optional<QString> selection,
                                    std::optional<QString> source, std::optional<Inserter::CopyAnswer> copied, bool after)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    auto waiting = onMain(handsFree(), life);
    co_await waiting;

    const Inserter::Target target = inserter.inspect();
    const bool viaAX = source == QStringLiteral("ax");
    bool reselected = false;
    QString text;
    if (selection) {
        if (viaAX)
            reselected = CommandSelection::reselected(inserter.selectedText(target), selection);
        text = after ? CommandPrompt::joined(result, *selection) : result;
    } else {
        reselected = CommandSelection::reselected(inserter.selectedText(target), viaAX ? std::nullopt : s->selection);
        text = TextRules::fit(result, target.context, TovikSettings::dictionary(), false);
    }
    const bool moved = Inserter::focusMoved(s->startTarget, target);
    const auto placed = [&](Inserter::Mode mode) { return Placement{Placement::Kind::placed, mode, text, {}}; };
    const auto copyInstead = [&] {
        inserter.copyToClipboard(text);
        return placed(Inserter::Mode::copied);
    };

    if (copied) {
        if (const auto verdict = inserter.check(*copied); verdict != ClipboardWatch::Verdict::none) {
            done.resume(Placement{Placement::Kind::lateCopy, Inserter::Mode::copied, text, verdict});
            co_return;
        }
    }
    // The document is not touched once the focus or the selection is another one.
    if (moved || reselected) {
        done.resume(copyInstead());
        co_return;
    }
    if (after) {
        auto moving = onMain(inserter.moveCaretToSelectionEnd(target, viaAX), life);
        if (!co_await moving) {
            done.resume(copyInstead());
            co_return;
        }
    }
    if (target.verdict == Inserter::Target::Verdict::notEditable) {
        done.resume(copyInstead());
        co_return;
    }
    // The late-copy check sits inside the paste, right before the text is written: the
    // application may still answer the copy that captured the selection.
    auto late = std::make_shared<ClipboardWatch::Verdict>(ClipboardWatch::Verdict::none);
    std::function<bool()> unless;
    if (copied) {
        unless = [this, life, late, answer = *copied] {
            if (life.expired())
                return false;
            *late = m_host.inserter.check(answer);
            return *late != ClipboardWatch::Verdict::none;
        };
    }
    auto pasting = onMain(pasteByKind(text, target, s, true, std::move(unless)), life);
    const Inserter::Mode mode = co_await pasting;
    if (*late != ClipboardWatch::Verdict::none) {
        done.resume(Placement{Placement::Kind::lateCopy, Inserter::Mode::copied, text, *late});
        co_return;
    }
    if (mode == Inserter::Mode::failed) {
        done.resume(copyInstead());
        co_return;
    }
    done.resume(placed(mode));
}

Task<CommandController::FollowUpPlacement> CommandController::placeFollowUp(QString text, ChainState state, SessionPtr session)
{
    const Continuation<FollowUpPlacement> done;
    placingFollowUp(done, std::move(text), std::move(state), std::move(session));
    return done.task();
}

MainTask CommandController::placingFollowUp(Continuation<FollowUpPlacement> done, QString text, ChainState state, SessionPtr s)
{
    const LifeToken life = m_life;
    Inserter& inserter = m_host.inserter;
    auto waiting = onMain(handsFree(), life);
    co_await waiting;
    const auto copyInstead = [&] {
        inserter.copyToClipboard(text);
        return FollowUpPlacement{Inserter::Mode::copied, false};
    };
    const auto pasted = [&](Inserter::Mode mode, bool over) {
        if (mode == Inserter::Mode::failed) {
            inserter.copyToClipboard(text);
            mode = Inserter::Mode::copied;
        }
        return FollowUpPlacement{mode, over};
    };

    const Inserter::Target current = inserter.inspect();
    if (!samePlace(current, state.target)) {
        done.resume(copyInstead());
        co_return;
    }
    // The previous result still where it was put: select it and paste over it.
    if (state.range && current.element && inserter.textMatches(state.chain.placed, *state.range, current.element)
        && inserter.select(*state.range, current.element)) {
        auto pasting = onMain(pasteByKind(text, inserter.inspect(), s, true, {}), life);
        const Inserter::Mode mode = co_await pasting;
        done.resume(pasted(mode, true));
        co_return;
    }
    // Otherwise take it back with the undo key, and only go on when the field is back at
    // its length before that paste.
    const auto countBefore = inserter.characterCount(current);
    if (!inserter.postUndo()) {
        done.resume(copyInstead());
        co_return;
    }
    auto settling = sleepOnMain(followUndoWait, life);
    co_await settling;
    const auto countNow = inserter.characterCount(current);
    if (state.countBeforeLast && countNow && *countNow != *state.countBeforeLast) {
        Log::info(QStringLiteral("Command Mode: follow up's ⌘Z left ") + QString::number(*countNow) + QStringLiteral(" characters, not ")
                  + QString::number(*state.countBeforeLast) + QStringLiteral(" (was ") + QString::number(countBefore.value_or(-1))
                  + QStringLiteral(")"));
        postRedo();
        done.resume(copyInstead());
        co_return;
    }
    auto pasting = onMain(pasteByKind(text, inserter.inspect(), s, true, {}), life);
    const Inserter::Mode mode = co_await pasting;
    done.resume(pasted(mode, false));
}

void CommandController::holdChain(const SessionPtr& session, ChainState state)
{
    m_chain = std::move(state);
    showKeepUndo(session->finishShown ? 0.45 : 0.2);
}

MainTask CommandController::insertAnswer()
{
    const auto answer = m_card->currentAnswer();
    if (!answer)
        co_return;
    Inserter& inserter = m_host.inserter;
    const Inserter::Target target = inserter.inspect();
    if (target.verdict == Inserter::Target::Verdict::notEditable || inserter.isSecure(target)) {
        inserter.copyToClipboard(*answer);
        showCopied();
        co_return;
    }
    // An answer keeps the case the model wrote; only the joining spaces fit the cursor.
    const QString fitted = TextRules::fit(*answer, target.context, TovikSettings::dictionary(), false);
    const LifeToken life = m_life;
    auto inserting = onMain(inserter.insert(fitted, target, false), life);
    Inserter::Mode outcome = co_await inserting;
    // A paste that could not be made leaves the answer on the clipboard instead; the card
    // closes either way.
    if (outcome == Inserter::Mode::failed) {
        inserter.copyToClipboard(fitted);
        showCopied();
        outcome = Inserter::Mode::copied;
    }
    m_host.inserted(fitted);
    Log::info(QStringLiteral("Command Mode: answer inserted at the cursor (") + Inserter::modeText(outcome) + QStringLiteral(")"));
    m_card->hide(0);
}

} // namespace tovik
