#include "app/command/command_controller.h"

#include "app/command/command_notes.h"
#include "app/command/command_run_state.h"
#include "app/pipeline/command_selection.h"
#include "app/pill/pill_controller.h"
#include "app/pipeline/dictation_controller.h"
#include "app/pipeline/sounds.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/main_thread.h"
#include "core/keys/key_store.h"
#include "core/log/log.h"
#include "core/providers/server_session.h"
#include "core/settings/tovik_settings.h"
#include "platform/clipboard/clipboard.h"

namespace tovik {

CommandController::CommandController(Host host)
    : m_host(host)
    , m_card(std::make_unique<PanelAnswerCard>(m_panel))
{
    rewriter = [this] { return CommandRewriter::routed(Providers::cleanup(m_host.cleanupProviderID())); };
    const LifeToken life = m_life;
    m_notes.model().onUndo = [this, life] {
        if (!life.expired())
            undoCommand();
    };
    m_notes.model().onRedo = [this, life] {
        if (!life.expired())
            redoCommand();
    };
    m_notes.model().onKeep = [this, life] {
        if (!life.expired())
            keepCommand();
    };
    // The countdown ran out: the change is kept.
    m_notes.onExpired = [this, life] {
        if (!life.expired())
            m_chain.reset();
    };
    wireCard();
}

CommandController::~CommandController()
{
    m_life.end();
}

void CommandController::setCard(std::unique_ptr<AnswerCard> card)
{
    m_card = std::move(card);
    wireCard();
}

void CommandController::wireCard()
{
    const LifeToken life = m_life;
    m_card->onCopy = [this, life] {
        if (!life.expired())
            copyAnswer();
    };
    m_card->onInsert = [this, life] {
        if (!life.expired())
            insertAnswer();
    };
    m_card->onClose = [this, life] {
        if (!life.expired())
            m_card->hide(0);
    };
    // Escape is grabbed while the card shows: follow it as it shows and hides.
    m_card->onShowingChanged = [this, life] {
        if (!life.expired())
            m_host.dictation.keys().updateEscapeGrab();
    };
}

double CommandController::uptime() const
{
    return Clock::current().uptime();
}

bool CommandController::allowed()
{
    return ServerSession::current().has_value() || ServerSession::signedIn() || KeyStore::key(APIService::openai).has_value();
}

CommandController* CommandController::of(DictationController& dictation)
{
    return dynamic_cast<CommandController*>(&dictation.command());
}

CommandMode::Maker CommandController::maker()
{
    return [](CommandMode::Host host) -> std::unique_ptr<CommandMode> { return std::make_unique<CommandController>(std::move(host)); };
}

PillNote::Note CommandController::whyNot() const
{
    return CommandNotes::needsAccount();
}

void CommandController::showNote(const QString& title, const QString& detail)
{
    m_notes.show(CommandNoteModel::Content::plain(title, detail));
}

void CommandController::begin(const SessionPtr& session)
{
    MainThread::assertCurrent("CommandController::begin");
    session->command = true;
    session->mode = QStringLiteral("command");
    Inserter& inserter = m_host.inserter;
    if (session->startTarget)
        session->selection = inserter.selectedText(*session->startTarget);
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
    QString how = QStringLiteral("copy, at release");
    if (session->selection)
        how = session->selection->isEmpty() ? QStringLiteral("accessibility: empty")
            : CommandSelection::blank(*session->selection) ? QStringLiteral("accessibility: blank")
                                                            : QStringLiteral("accessibility");
    Log::info(QStringLiteral("Command Mode (selection via ") + how + QStringLiteral(")"));
}

void CommandController::released(const SessionPtr& session)
{
    MainThread::assertCurrent("CommandController::released");
    m_inFlight = session;
    if (session->followUp)
        m_notes.show(CommandNoteModel::Content::plain(CommandChain::followTitle(), QStringLiteral("Working on it")));
    else
        hidePlainNote();
}

bool CommandController::escape()
{
    MainThread::assertCurrent("CommandController::escape");
    if (m_inFlight) {
        const SessionPtr session = m_inFlight;
        session->aborted = true;
        // The model request ends too, down to its connection.
        if (const auto run = m_run.lock(); run && run->session == session && run->request)
            run->request->cancel();
        m_inFlight.reset();
        m_host.sounds.play(Sounds::Kind::cancel);
        m_host.pill.finishAndHide();
        if (session->followUp)
            showKeepUndo(0);
        else
            hidePlainNote();
        Log::info(QStringLiteral("Command Mode: cancelled after release"));
        return true;
    }
    if (m_card->isShowing()) {
        m_card->hide(0);
        return true;
    }
    return false;
}

void CommandController::cancelled(const SessionPtr& session, bool byEscape)
{
    if (session->followUp) {
        if (byEscape)
            m_host.sounds.play(Sounds::Kind::cancel);
        m_host.pill.applyIdle();
        showKeepUndo(0);
        return;
    }
    if (session->command)
        hidePlainNote();
}

void CommandController::dictationBegan()
{
    if (m_chain)
        keepCommand();
}

void CommandController::otherKey()
{
    if (m_notes.isShowing() && m_notes.model().content.kind == CommandNoteModel::Content::Kind::keepUndo)
        keepCommand();
}

void CommandController::copyAnswer()
{
    const auto answer = m_card->currentAnswer();
    if (!answer)
        return;
    // The user asked for this copy: an ordinary clipboard item, which clipboard managers keep.
    m_host.inserter.copyPlainText(*answer);
    m_card->markCopied();
}

} // namespace tovik
