#include "app/pipeline/dictation_controller.h"

#include "app/insertion/keyboard_layout.h"
#include "core/log/log.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

constexpr double settle = 0.25;     // seconds until a chord counts
constexpr double lateJoin = 0.5;    // Control joining later cannot make the dictation dormant
constexpr double watchPeriod = 1.0 / 60;

} // namespace

void DictationController::controlJoined(const SessionPtr& session, double now)
{
    if (captureSink || !TovikSettings::commandModeEnabled())
        return;
    if (commandModeAllowed()) {
        session->chord = CommandChord{now, session->cued, false};
        watchChord();
        return;
    }
    if (now - session->keyDownAt >= lateJoin)
        return;
    m_speculationTimer.invalidate();
    m_cleaner->clearSpeculation();
    if (session->stream)
        session->stream->cancel();
    m_audio->stop(session->mic ? std::optional(session->mic->generation) : std::nullopt, {});
    session->dormant = true;
    session->chord = CommandChord{session->keyDownAt, false, false};
    m_pill.applyIdle();
    report(Activity::idle);
    watchChord();
}

void DictationController::watchChord()
{
    m_chordKeys = CommandChordKeys::arrowKeyCodes();
    for (const QString& letter : CommandChordKeys::letterKeys())
        m_chordKeys.append(KeyboardLayout::keyCode(letter));
    m_chordTimer.invalidate();
    const LifeToken life = m_life;
    m_chordTimer = MainTimer::repeating(watchPeriod, [this, life] {
        if (!life.expired())
            checkChord();
    });
}

bool DictationController::shortcutKeyDown() const
{
    for (quint32 key : m_chordKeys)
        if (m_services.inserter.keyboard.isKeyDown(key))
            return true;
    return false;
}

void DictationController::checkChord()
{
    const SessionPtr session = m_session;
    if (!session || !session->chord || session->cancelled) {
        m_chordTimer.invalidate();
        return;
    }
    if (shortcutKeyDown()) {
        session->chord->otherKey = true;
        m_chordTimer.invalidate();
        Log::info(QStringLiteral("fn + control shortcut, not a command"));
        feed(TriggerMachine::Event::otherKeyDown, uptime());
        return;
    }
    if (session->dormant || session->command || session->chord->otherKey || uptime() - session->chord->since < settle)
        return;
    if (session->chord->late && (captureSink || !controlHeld())) {
        dropChord(session);
        return;
    }
    if (std::holds_alternative<TriggerMachine::Held>(m_machine.state))
        enterCommandMode(session);
}

void DictationController::dropChord(const SessionPtr& session)
{
    session->chord.reset();
    m_chordTimer.invalidate();
    Log::info(QStringLiteral("Control let go before it settled: still a dictation"));
}

bool DictationController::resolveChordAtFinish(const SessionPtr& session)
{
    if (session->dormant) {
        m_session.reset();
        m_chordTimer.invalidate();
        if (session->chord && !session->chord->otherKey && uptime() - session->chord->since >= settle) {
            if (shortcutKeyDown()) {
                // A shortcut: nothing more.
            } else if (!TovikSettings::commandModeEnabled()) {
                Notice notice;
                notice.icon = {Notice::Icon::Kind::commandMode, {}};
                notice.title = QStringLiteral("Command Mode is off");
                notice.detail = QStringLiteral("Turn it on to change text with your voice.");
                notice.button = Notice::Button{QStringLiteral("Open settings"),
                                               Notice::Action::of(Notice::Action::Kind::commandModeSettings)};
                notice.duration = 7.0;
                notice.waits = false;
                notices().show(notice);
                Log::info(QStringLiteral("Command Mode is switched off"));
            } else if (!commandModeAllowed()) {
                const PillNote::Note note = m_command->whyNot();
                std::optional<Notice::Button> fix;
                if (note.action)
                    fix = Notice::Button{PillNote::fixLabel(*note.action), Notice::Action::fixing(*note.action)};
                notices().show(Notice{{Notice::Icon::Kind::commandMode, {}}, note.title, note.detail, fix, 7.0, false});
                Log::info(QStringLiteral("Command Mode needs a sign-in or an OpenAI key"));
            }
        }
        return true;
    }
    // A pending chord on a dictation.
    if (shortcutKeyDown()) {
        cancel(TriggerMachine::CancelReason::chord);
        return true;
    }
    if (!captureSink) {
        if (!session->chord->late || controlHeld())
            enterCommandMode(session);
        else
            dropChord(session);
    } else if (session->chord->late) {
        dropChord(session);
    } else {
        enterCommandMode(session);
    }
    return false;
}

bool DictationController::resolveChordAtHandsFree(const SessionPtr& session)
{
    if (!captureSink && controlHeld()) {
        handsFreeCommand(session);
        return true;
    }
    if (!session->chord->late) {
        Log::info(QStringLiteral("fn + control tap, then fn: a new dictation"));
        const double now = uptime();
        feed(TriggerMachine::Event::abort, now);
        feed(TriggerMachine::Event::triggerDown, now);
        return true;
    }
    dropChord(session);
    return false;
}

void DictationController::handsFreeCommand(const SessionPtr& session)
{
    if (!session->dormant && !session->cancelled && !captureSink) {
        if (!session->command)
            enterCommandMode(session);
        session->mode = QStringLiteral("command+handsFree");
        m_sounds->play(Sounds::Kind::lock);
        if (!session->followUp)
            m_command->showNote(QStringLiteral("Hands free"),
                                QStringLiteral("Say what to do, then press ") + triggerName() + QStringLiteral(" to finish."));
        Log::info(QStringLiteral("Command Mode: hands free"));
        return;
    }
    feed(TriggerMachine::Event::abort, uptime());
    Log::info(QStringLiteral("Command Mode: double-tap without Command Mode"));
}

bool DictationController::commandModeAllowed() const
{
    return m_command->mayRun();
}

void DictationController::enterCommandMode(const SessionPtr& session)
{
    m_speculationTimer.invalidate();
    m_cleaner->clearSpeculation();
    if (!session->cued) {
        session->cued = true;
        m_sounds->play(Sounds::Kind::start);
        report(Activity::listening);
    }
    inspectStartNow(session);
    m_command->begin(session);
    m_pill.show(PillState::of(PillState::Kind::commandListening));
}

} // namespace tovik
