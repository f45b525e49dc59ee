#include "app/command/command_controller.h"

#include "app/insertion/keyboard_layout.h"
#include "app/pipeline/dictation_controller.h"
#include "app/product_data/product_data_book.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/text/linux_reading.h"
#include "platform/keys/key_poster.h"
#include "platform/workspace/workspace.h"

namespace tovik {

// Keep/Undo, undo and redo of the last placed change. Undo presses the undo key once per
// paste of the chain and checks the field came back to its length before the first paste;
// redo presses the redo key as often. Every key goes where the change went, or none does.

namespace {
constexpr double keyGap = 0.06;
constexpr double undoSettle = 0.08;
constexpr double plainNoteTime = 3.0;

platform::KeyStroke zChord(bool redo)
{
    return {quint32(KeyboardLayout::keyCode(QStringLiteral("z"))),
            redo ? platform::KeyModifiers(platform::KeyModifier::Control | platform::KeyModifier::Shift)
                 : platform::KeyModifiers(platform::KeyModifier::Control)};
}
} // namespace

void CommandController::hidePlainNote()
{
    if (m_notes.isShowing() && m_notes.model().content.kind == CommandNoteModel::Content::Kind::plain)
        m_notes.hide(0);
}

void CommandController::showKeepUndo(double after)
{
    // The note is for changes made in other applications.
    const auto front = m_host.workspace.frontmost();
    const bool ours = front && front->pid == m_host.workspace.ownPid();
    if (!m_chain || ours) {
        m_notes.hide(0);
        return;
    }
    const QString last = m_chain->chain.instructions.isEmpty() ? QString() : m_chain->chain.instructions.last();
    const auto content = CommandNoteModel::Content::keepUndo(CommandChain::title(last, m_chain->chain.kind),
                                                             CommandChain::keepHint(), false);
    if (after <= 0) {
        m_notes.show(content);
        return;
    }
    const LifeToken life = m_life;
    MainTimer::after(after, [this, life, content] {
        if (life.expired() || !m_chain || m_host.dictation.session() || m_inFlight)
            return;
        m_notes.show(content);
    });
}

void CommandController::keepCommand()
{
    m_chain.reset();
    if (m_notes.isShowing())
        m_notes.hide(0);
}

void CommandController::cannotUndo(const ChainState& state)
{
    m_chain.reset();
    QString detail = QStringLiteral("Press ⌘Z in the app to take it back.");
    if (state.chain.original) {
        m_host.inserter.copyToClipboard(*state.chain.original);
        detail = QStringLiteral("Your original is copied. Paste it with ⌘V.");
    }
    m_notes.show(CommandNoteModel::Content::plain(QStringLiteral("Couldn’t undo here"), LinuxReading::of(detail)));
    m_notes.hide(plainNoteTime);
}

void CommandController::undoCommand()
{
    if (!m_chain || m_chain->undone)
        return;
    const ChainState state = *m_chain;
    if (!samePlace(m_host.inserter.inspect(), state.target)) {
        cannotUndo(state);
        return;
    }
    pressUndoKeys(state, false);
}

void CommandController::redoCommand()
{
    if (!m_chain || !m_chain->undone)
        return;
    const ChainState state = *m_chain;
    if (!samePlace(m_host.inserter.inspect(), state.target)) {
        keepCommand();
        return;
    }
    pressUndoKeys(state, true);
}

bool CommandController::postRedo()
{
    return m_host.poster.post(zChord(true));
}

MainTask CommandController::pressUndoKeys(ChainState state, bool redo)
{
    const LifeToken life = m_life;
    bool posted = true;
    for (int i = 0; i < state.chain.pastes; ++i) {
        if (!m_host.poster.post(zChord(redo))) {
            posted = false;
            break;
        }
        auto pause = sleepOnMain(keyGap, life);
        co_await pause;
    }
    if (!redo) {
        auto settle = sleepOnMain(undoSettle, life);
        co_await settle;
    }
    finishUndoKeys(state, posted, redo);
}

void CommandController::finishUndoKeys(ChainState state, bool posted, bool redo)
{
    if (redo) {
        state.undone = false;
        // The redone text's place is not confirmed: a follow-up undoes rather than selects it.
        state.range.reset();
        m_chain = state;
        showKeepUndo(0);
        return;
    }
    if (!posted) {
        cannotUndo(state);
        return;
    }
    const auto count = m_host.inserter.characterCount(state.target);
    if (state.countBeforeFirst && count && *count != *state.countBeforeFirst) {
        Log::info(QStringLiteral("Command Mode: Undo left the field at ") + QString::number(*count)
                  + QStringLiteral(" characters, not ") + QString::number(*state.countBeforeFirst));
        cannotUndo(state);
        return;
    }
    state.undone = true;
    m_chain = state;
    ProductDataBook::shared().commandUndone(Clock::current().now());
    Log::info(QStringLiteral("Command Mode: undone (") + QString::number(state.chain.pastes) + QStringLiteral(" step")
              + (state.chain.pastes == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(")"));
    m_notes.show(CommandNoteModel::Content::keepUndo(CommandChain::undoneTitle(), CommandChain::undoneDetail(), true));
}

} // namespace tovik
