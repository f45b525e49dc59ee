#include "app/pipeline/dictation_controller.h"

#include "app/command/command_selection.h"
#include "app/insertion/keyboard_layout.h"
#include "app/product_data/product_data_book.h"
#include "platform/workspace/workspace.h"
#include "core/keys/key_store.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"

namespace tovik {

// The command-mode hooks of the controller. What a command does with its instruction
// (the request, the placement, follow-ups) comes with command mode; until then an
// instruction is transcribed, logged and set aside.

bool DictationController::commandModeAllowed() const
{
    return ServerSession::current().has_value() || ServerSession::signedIn() || KeyStore::key(APIService::openai).has_value();
}

void DictationController::enterCommandMode(const SessionPtr& session)
{
    session->command = true;
    session->mode = QStringLiteral("command");
    m_speculationTimer.invalidate();
    m_cleaner->clearSpeculation();
    if (!session->cued) {
        session->cued = true;
        m_sounds->play(Sounds::Kind::start);
        report(Activity::listening);
    }
    if (session->startTarget)
        session->selection = m_inserter->selectedText(*session->startTarget);
    const bool followUp = m_chain && !m_chain->undone && session->startTarget && samePlace(*session->startTarget, m_chain->target)
        && (!session->selection || CommandSelection::blank(*session->selection) || *session->selection == m_chain->chain.latest);
    if (followUp) {
        session->followUp = true;
        m_notes.show(CommandNoteModel::Content::plain(CommandChain::followTitle(), QStringLiteral("Listening")));
    } else {
        if (m_chain)
            keepCommand();
        if (!TovikSettings::commandFirstUseShown()) {
            TovikSettings::setCommandFirstUseShown(true);
            m_notes.show(CommandNoteModel::Content::plain(CommandChain::firstUseTitle(), CommandChain::firstUseDetail()));
        }
    }
    m_pill.show(PillState::of(PillState::Kind::commandListening));
    QString how = QStringLiteral("copy, at release");
    if (session->selection)
        how = session->selection->isEmpty() ? QStringLiteral("accessibility: empty")
            : CommandSelection::blank(*session->selection) ? QStringLiteral("accessibility: blank")
                                                            : QStringLiteral("accessibility");
    Log::info(QStringLiteral("Command Mode (selection via ") + how + QStringLiteral(")"));
}

void DictationController::keepCommand()
{
    m_chain.reset();
    if (m_notes.isShowing())
        m_notes.hide(0);
}

MainTask DictationController::processCommand(SessionPtr session, QByteArray pcm, double released)
{
    Q_UNUSED(released);
    const LifeToken life = m_life;
    m_commandInFlight = session;
    auto transcribing = onMain(transcribe(session, pcm), life);
    const Transcription heard = co_await transcribing;
    apply(*session, heard);
    if (!session->aborted) {
        const QString text = heard.transcript ? heard.transcript->text.trimmed() : QString();
        if (text.isEmpty()) {
            m_pill.show(PillState::message(QStringLiteral("Couldn’t hear that"), true), 2.5);
        } else {
            Log::info(QStringLiteral("Command Mode: instruction heard (") + QString::number(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size())
                      + QStringLiteral(" words)"));
            m_pill.finishAndHide();
        }
        if (session->followUp)
            showKeepUndo(0);
        else
            hidePlainNote();
    }
    if (m_commandInFlight == session)
        m_commandInFlight.reset();
    report(Activity::idle);
    m_keys->updateEscapeGrab();
}

void DictationController::abortCommand(const SessionPtr& session)
{
    session->aborted = true;
    m_commandInFlight.reset();
    m_sounds->play(Sounds::Kind::cancel);
    m_pill.finishAndHide();
    if (session->followUp)
        showKeepUndo(0);
    else
        hidePlainNote();
    Log::info(QStringLiteral("Command Mode: cancelled after release"));
}

void DictationController::hidePlainNote()
{
    if (m_notes.isShowing() && m_notes.model().content.kind == CommandNoteModel::Content::Kind::plain)
        m_notes.hide(0);
}

void DictationController::showKeepUndo(double after)
{
    const auto front = m_services.inserter.workspace.frontmost();
    const bool ours = front && front->pid == m_services.inserter.workspace.ownPid();
    if (!m_chain || ours) {
        m_notes.hide(0);
        return;
    }
    const QString last = m_chain->chain.instructions.isEmpty() ? QString() : m_chain->chain.instructions.last();
    const QString title = CommandChain::title(last, m_chain->chain.kind);
    const auto content = CommandNoteModel::Content::keepUndo(title, CommandChain::keepHint(), false);
    if (after <= 0) {
        m_notes.show(content);
        return;
    }
    const LifeToken life = m_life;
    MainTimer::after(after, [this, life, content] {
        if (!life.expired() && !m_session && !m_commandInFlight)
            m_notes.show(content);
    });
}

void DictationController::cannotUndo(const ChainState& chain)
{
    m_chain.reset();
    if (chain.chain.original) {
        m_inserter->copyToClipboard(*chain.chain.original);
        m_notes.show(CommandNoteModel::Content::plain(QStringLiteral("Couldn’t undo here"),
                                                      LinuxReading::of(QStringLiteral("Your original is copied. Paste it with ⌘V."))));
    } else {
        m_notes.show(CommandNoteModel::Content::plain(QStringLiteral("Couldn’t undo here"),
                                                      LinuxReading::of(QStringLiteral("Press ⌘Z in the app to take it back."))));
    }
    m_notes.hide(3);
}

MainTask DictationController::pressUndoKeys(ChainState chain, bool redo)
{
    const LifeToken life = m_life;
    platform::KeyPoster* poster = &m_services.inserter.poster;
    const platform::KeyStroke stroke{quint32(KeyboardLayout::keyCode(QStringLiteral("z"))),
                                     redo ? platform::KeyModifiers(platform::KeyModifier::Control | platform::KeyModifier::Shift)
                                          : platform::KeyModifiers(platform::KeyModifier::Control)};
    bool posted = true;
    for (int i = 0; i < chain.chain.pastes; ++i) {
        if (!poster->post(stroke)) {
            posted = false;
            break;
        }
        auto pause = sleepOnMain(0.06, life);
        co_await pause;
    }
    if (!redo) {
        auto settle = sleepOnMain(0.08, life);
        co_await settle;
    }
    finishUndoKeys(chain, posted, redo);
}

void DictationController::undoCommand()
{
    if (!m_chain || m_chain->undone)
        return;
    const ChainState chain = *m_chain;
    if (!samePlace(m_inserter->inspect(), chain.target)) {
        cannotUndo(chain);
        return;
    }
    pressUndoKeys(chain, false);
}

void DictationController::redoCommand()
{
    if (!m_chain || !m_chain->undone)
        return;
    const ChainState chain = *m_chain;
    if (!samePlace(m_inserter->inspect(), chain.target)) {
        keepCommand();
        return;
    }
    pressUndoKeys(chain, true);
}

void DictationController::finishUndoKeys(ChainState chain, bool posted, bool redo)
{
    if (redo) {
        chain.undone = false;
        chain.range.reset();
        m_chain = chain;
        showKeepUndo(0);
        return;
    }
    const auto count = m_inserter->characterCount(chain.target);
    if (!posted || (chain.countBeforeFirst && count && *count != *chain.countBeforeFirst)) {
        if (posted)
            Log::info(QStringLiteral("Command Mode: Undo left the field at ") + QString::number(*count)
                      + QStringLiteral(" characters, not ") + QString::number(*chain.countBeforeFirst));
        cannotUndo(chain);
        return;
    }
    chain.undone = true;
    m_chain = chain;
    ProductDataBook::shared().commandUndone(Clock::current().now());
    Log::info(QStringLiteral("Command Mode: undone (") + QString::number(chain.chain.pastes) + QStringLiteral(" step")
              + (chain.chain.pastes == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(")"));
    m_notes.show(CommandNoteModel::Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true));
}

void DictationController::copyAnswer()
{
    if (!m_answers.isShowing() || !m_answers.model().current())
        return;
    auto& clipboard = m_services.inserter.clipboard;
    clipboard.clear();
    clipboard.write({platform::ClipboardItem{{platform::ClipboardTypes::plainTextUtf8, m_answers.model().current()->answer.toUtf8()}}});
    m_answers.model().copied = true;
    Q_EMIT m_answers.changed();
}

MainTask DictationController::insertAnswer()
{
    if (!m_answers.isShowing() || !m_answers.model().current())
        co_return;
    const QString text = m_answers.model().current()->answer;
    const Inserter::Target target = m_inserter->inspect();
    if (target.verdict == Inserter::Target::Verdict::notEditable || m_inserter->isSecure(target)) {
        m_inserter->copyToClipboard(text);
        m_pill.show(PillState::of(PillState::Kind::copied), 2.5);
        co_return;
    }
    // An answer keeps the case the model wrote; only the joining spaces fit the cursor.
    const QString fitted = TextRules::fit(text, target.context, TovikSettings::dictionary(), false);
    const LifeToken life = m_life;
    auto inserting = onMain(m_inserter->insert(fitted, target, false), life);
    Inserter::Mode outcome = co_await inserting;
    // A paste that could not be made leaves the answer on the clipboard instead; the card
    // closes either way.
    if (outcome == Inserter::Mode::failed) {
        m_inserter->copyToClipboard(fitted);
        m_pill.show(PillState::of(PillState::Kind::copied), 2.5);
        outcome = Inserter::Mode::copied;
    }
    m_lastInsertedText = fitted;
    Log::info(QStringLiteral("Command Mode: answer inserted at the cursor (") + Inserter::modeText(outcome) + QStringLiteral(")"));
    m_answers.hide(0);
}

void DictationController::offerToRun(HeldCommand& held, bool typed, const Inserter::Target& target)
{
    if (!commandModeAllowed())
        return;
    const DefaultsStore defaults = TovikSettings::defaults();
    defaults.setInteger(SettingKeys::soundedLikeCommandShown, defaults.integer(SettingKeys::soundedLikeCommandShown) + 1);
    defaults.setDouble(SettingKeys::soundedLikeCommandLast, double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0);
    const QString key = triggerName();
    Notice notice;
    notice.icon = {Notice::Icon::Kind::commandMode, {}};
    notice.title = QStringLiteral("That sounded like a command");
    notice.duration = 9.0;
    notice.waits = false;
    const Notice::Button run{QStringLiteral("Run it"), Notice::Action::of(Notice::Action::Kind::runCommand)};
    if (held.terminal) {
        m_heldCommand = held;
        notice.detail = QStringLiteral("Your words are in History. Next time hold ") + key + QStringLiteral(" and control.");
        notice.button = run;
        Log::info(QStringLiteral("Dictation over a terminal selection sounded like a command: not typed, Run it offered"));
    } else if (typed) {
        held.countAfter = m_inserter->characterCount(target);
        m_heldCommand = held;
        notice.detail = QStringLiteral("Next time hold ") + key + QStringLiteral(" and control.");
        notice.button = run;
        Log::info(QStringLiteral("Dictation over a selection sounded like a command: typed, Run it offered"));
    } else {
        notice.detail = QStringLiteral("Next time hold ") + key + QStringLiteral(" and control.");
        Log::info(QStringLiteral("Dictation over a selection sounded like a command: not typed, nothing held"));
    }
    notices().show(notice);
}

void DictationController::runHeldCommand()
{
    if (!m_heldCommand)
        return;
    const HeldCommand held = *m_heldCommand;
    m_heldCommand.reset();
    const Inserter::Target now = m_inserter->inspect();
    auto refuse = [this] {
        m_pill.show(PillState::message(QStringLiteral("Select the text again, then hold the keys"), false), 2.5);
    };
    if (!samePlace(now, held.target)) {
        refuse();
        return;
    }
    if (held.terminal) {
        runCommand(held, now);
        return;
    }
    if (held.countAfter) {
        const auto count = m_inserter->characterCount(now);
        if (!count || *count != *held.countAfter) {
            refuse();
            return;
        }
    }
    runHeldTask(held);
}

MainTask DictationController::runHeldTask(HeldCommand held)
{
    const LifeToken life = m_life;
    auto refuse = [this] {
        m_pill.show(PillState::message(QStringLiteral("Select the text again, then hold the keys"), false), 2.5);
    };
    if (!m_inserter->postUndo()) {
        refuse();
        co_return;
    }
    auto wait = sleepOnMain(0.15, life);
    co_await wait;
    Inserter::Target now = m_inserter->inspect();
    if (held.countBefore) {
        const auto count = m_inserter->characterCount(now);
        if (count && *count != *held.countBefore) {
            Log::info(QStringLiteral("Run it: ⌘Z left ") + QString::number(*count) + QStringLiteral(" characters, not ")
                      + QString::number(*held.countBefore));
            m_services.inserter.poster.post(
                {quint32(KeyboardLayout::keyCode(QStringLiteral("z"))), platform::KeyModifiers(platform::KeyModifier::Control | platform::KeyModifier::Shift)});
            refuse();
            co_return;
        }
    }
    bool selected = false;
    if (!held.viaCopy) {
        selected = m_inserter->selectedText(now) == held.selection;
        if (!selected && held.range && now.element && m_inserter->textMatches(held.selection, *held.range, now.element)
            && m_inserter->select(*held.range, now.element)) {
            now = m_inserter->inspect();
            selected = m_inserter->selectedText(now) == held.selection;
        }
    } else {
        auto copying = onMain(m_inserter->copySelection(now.pid), life);
        const Inserter::CopyAnswer answer = co_await copying;
        m_inserter->settle(answer);
        const auto decision = CommandSelection::decide(m_inserter->selectedText(now), answer.copy,
                                                       EditorCopy::copiesLineWithoutSelection(held.context.bundleID));
        selected = decision.kind == CommandSelection::Decision::Kind::rewrite && decision.text == held.selection;
    }
    if (!selected) {
        refuse();
        co_return;
    }
    runCommand(held, m_inserter->inspect());
}

void DictationController::runCommand(const HeldCommand& held, const Inserter::Target& now)
{
    auto session = std::make_shared<DictationSession>(uptime(), held.context);
    session->command = true;
    session->mode = QStringLiteral("command");
    session->startTarget = held.target;
    session->target = now;
    session->selection = held.selection;
    m_commandInFlight = session;
    m_pill.show(PillState::of(PillState::Kind::commandProcessing));
    report(Activity::processing);
    Log::info(QStringLiteral("Command Mode: run from a dictation (") + QString::number(held.instruction.size())
              + QStringLiteral(" characters)"));
    // The request and the placement come with command mode.
    m_commandInFlight.reset();
    m_pill.finishAndHide();
    report(Activity::idle);
}

} // namespace tovik
