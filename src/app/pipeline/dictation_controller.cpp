#include "app/pipeline/dictation_controller.h"


#include "app/pipeline/cleaner_factory.h"
#include "core/error_text.h"
#include "app/product_data/product_data_book.h"
#include "core/concurrency/clock.h"
#include "core/log/log.h"
#include "core/net/warmup.h"
#include "core/pipeline/vad.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/providers/stt_registry.h"
#include "core/seals/badge_book.h"
#include "core/settings/tovik_settings.h"
#include "core/store/dictation_store.h"
#include "core/text/linux_reading.h"
#include "core/concurrency/main_thread.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tovik {

using Action = TriggerMachine::Action;
using Event = TriggerMachine::Event;
using Reason = TriggerMachine::CancelReason;

namespace {

double systemDoubleClickInterval()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->mouseDoubleClickInterval() / 1000.0;
    return 0.4;
}

QString cleanupProviderID()
{
    return TovikSettings::cleanupProviderID().value_or(Providers::defaultCleanup);
}

} // namespace

DictationController::DictationController(Services services)
    : m_services(std::move(services))
{
    // 1. The parts it owns.
    m_sounds = std::make_unique<Sounds>();
    m_keys = std::make_unique<KeyMonitor>(m_services.keySource);
    m_audio = std::make_unique<AudioCapture>(m_services.audioInput, m_services.qaQueue);
    m_inserter = std::make_unique<Inserter>(m_services.inserter);

    // 2. The trigger machine.
    const double interval = m_services.doubleClickInterval.value_or(systemDoubleClickInterval());
    m_machine = TriggerMachine(TriggerMachine::Timing{0.25, TriggerMachine::doubleTapWindowFor(interval), 900});

    // 4. The history.
    try {
        m_store = m_services.openStore ? m_services.openStore() : DictationStore::openDefault();
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Could not open database: ") + errorText(error));
        m_store.reset();
    }
    if (m_store) {
        try {
            m_store->forgetFieldExcerpts();
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Could not clear old field excerpts: ") + errorText(error));
        }
        // The files a killed delete left behind. The audio folders are the default
        // history's; one set aside named the files there, so nothing is swept after a
        // fresh start.
        if (!m_services.openStore && !DictationStore::damagedKeptAside()) {
            try {
                if (const int removed = m_store->removeUnnamedAudio())
                    Log::info(QStringLiteral("History: removed ") + QString::number(removed)
                              + QStringLiteral(" audio file(s) that no dictation names"));
            } catch (const std::exception& error) {
                Log::error(QStringLiteral("Could not look for audio no dictation names: ") + errorText(error));
            }
        }
    }

    // 5. The cleaner.
    m_cleanerProviderID = cleanupProviderID();
    m_cleanupProvider = makeDictationCleanup(m_cleanerProviderID);
    m_cleaner = std::make_shared<Cleaner>(m_cleanupProvider);

    // 6. The retry queue.
    m_retries = std::make_unique<RetryQueue>();
    // A retried dictation is cleaned with the user's cleanup settings of that moment, uncapped.
    m_retries->clean = [](const Cleaner::Input& input) {
        Cleaner cleaner(makeDictationCleanup(cleanupProviderID()));
        return cleaner.clean(input);
    };

    // 7. Command mode, beside this controller.
    const LifeToken life = m_life;
    CommandMode::Host commandHost{
        *this,
        *m_inserter,
        m_pill,
        *m_sounds,
        m_services.inserter.workspace,
        m_services.inserter.poster,
        m_services.inserter.keyboard,
        m_services.inserter.accessibility,
        [this, life](bool busy) {
            if (life.expired())
                return;
            report(busy ? Activity::processing : Activity::idle);
            m_keys->updateEscapeGrab();
        },
        [this, life](const QString& text) {
            if (!life.expired())
                m_lastInsertedText = text;
        },
        [this, life] { return life.expired() ? QString() : m_cleanerProviderID; },
        [this, life](const PillNote::Note& note, bool waits) {
            if (!life.expired())
                failNotice(note, waits);
        },
        [this, life] { return life.expired() ? QString() : triggerName(); },
    };
    m_command = m_services.commandMode ? m_services.commandMode(std::move(commandHost)) : CommandMode::none();

    // 8. The callbacks; each holds the controller weakly.
    m_retries->onRecovered = [this, life](const QString& text) {
        MainThread::post([this, life, text] {
            if (life.expired())
                return;
            m_inserter->copyToClipboard(text);
            m_lastInsertedText = text;
            m_pill.show(PillState::message(LinuxReading::of(QStringLiteral("Recovered dictation · Copied ⌘V")), false), 2.5);
        });
    };
    m_keys->isSessionLive = [this, life] {
        if (life.expired())
            return false;
        return m_machine.isSessionLive() || m_command->holdsEscape();
    };
    m_inserter->copyPresses = [this, life] { return life.expired() ? CopyPresses() : m_keys->copyPresses; };
    m_inserter->postingCopy = [this, life](double at) {
        if (!life.expired())
            m_keys->copyPresses.tovikCopied(at);
    };
    m_keys->onEvent = [this, life](const KeyMonitor::KeyEvent& event) {
        if (!life.expired())
            handle(event);
    };
    m_pill.model().onStopTapped = [this, life] {
        if (life.expired())
            return;
        const double now = uptime();
        feed(Event::triggerDown, now);
        feed(Event::triggerUp, now);
    };
    m_pill.model().onCancelTapped = [this, life] {
        if (!life.expired())
            feed(Event::escape, uptime());
    };
    m_pill.model().onUndoTapped = [this, life] {
        if (!life.expired())
            undoCancel();
    };
    followSettings();
}

DictationController::~DictationController()
{
    m_life.end();
    m_deadlineTimer.invalidate();
    m_speculationTimer.invalidate();
    m_chordTimer.invalidate();
    m_undoExpiry.invalidate();
    m_forgetWork.invalidate();
    if (m_session && m_session->stream)
        m_session->stream->cancel();
}

double DictationController::uptime() const
{
    return Clock::current().uptime();
}

void DictationController::report(Activity activity)
{
    if (activity == Activity::idle && m_settingsPending)
        MainThread::post([this, life = life()] {
            if (!life.expired())
                applyPendingSettings();
        });
    if (onActivity)
        onActivity(activity);
}

void DictationController::followSettings()
{
    // Changes come key by key; one pass after them takes them all in.
    TovikSettings::observe(
        m_settingsWatch.get(),
        [this, life = life()] {
            if (life.expired() || m_settingsPending)
                return;
            m_settingsPending = true;
            MainThread::post([this, life] {
                if (!life.expired())
                    applyPendingSettings();
            });
        },
        TovikSettings::triggerKey, TovikSettings::cleanupProviderID, TovikSettings::micPreference,
        TovikSettings::micDeviceUID, TovikSettings::historyDays);
}

void DictationController::applyPendingSettings()
{
    // Mid-dictation the microphone and the pill stay as they are; report(idle) comes back here.
    if (!m_settingsPending || m_machine.isSessionLive() || m_command->inFlight())
        return;
    m_settingsPending = false;
    settingsChanged();
}

void DictationController::start()
{
    MainThread::assertCurrent("DictationController::start");
    wireNotices();
    const DefaultsStore defaults = TovikSettings::defaults();
    BadgeBook book = BadgeBook::load(defaults);
    book.record({}, Clock::current().now());
    book.save(defaults);
    applyRetention();
    m_audio->prepare();
    m_keys->start();
    m_retries->start();
    // The engines that will work, not merely the ones chosen: without a key or an account
    // the on-device engine transcribes and the local rules alone clean up.
    Log::info(QStringLiteral("Dictation controller started. STT=") + Providers::activeSTT() + QStringLiteral(" cleanup=")
              + Providers::activeCleanup(m_cleanerProviderID));
}

void DictationController::settingsChanged()
{
    MainThread::assertCurrent("DictationController::settingsChanged");
    applyRetention();
    const TriggerKey trigger = TovikSettings::triggerKey();
    m_keys->setTriggerKey(trigger);
    const QString id = cleanupProviderID();
    if (id != m_cleanerProviderID) {
        m_cleanerProviderID = id;
        m_cleanupProvider = makeDictationCleanup(id);
        m_cleaner = std::make_shared<Cleaner>(m_cleanupProvider);
    }
    m_audio->prepare();
    m_pill.applyIdle();
}

void DictationController::systemDidWake()
{
    MainThread::assertCurrent("DictationController::systemDidWake");
    Warmup::reset();
}

void DictationController::handle(const KeyMonitor::KeyEvent& event)
{
    MainThread::assertCurrent("DictationController::handle");
    using Kind = KeyMonitor::KeyEvent::Kind;
    if (keyObserver)
        keyObserver(event);
    if (keyTestOnly && !m_session && event.kind != Kind::otherKeyDown && event.kind != Kind::escape
        && event.kind != Kind::pasteLast)
        return;
    // Judged by when the key moved: a main thread that read the event late must not make
    // a tap a hold. A source without stamps (or a stamp from the future) reads as now.
    const double now = event.time > 0 ? std::min(event.time, uptime()) : uptime();
    Event fed = Event::triggerDown;
    switch (event.kind) {
    case Kind::triggerDown:
        // Named as set ("Right Super down ..."): the Mac's "Fn" would name a key this desktop has not.
        Log::info(displayName(m_keys->triggerKey)
                  + QString::asprintf(" down (%.0f ms after last press)", (now - m_lastTriggerDown) * 1000));
        m_lastTriggerDown = now;
        fed = Event::triggerDown;
        break;
    case Kind::triggerUp:
        Log::info(displayName(m_keys->triggerKey) + QString::asprintf(" up after %.0f ms", (now - m_lastTriggerDown) * 1000));
        fed = Event::triggerUp;
        break;
    case Kind::otherKeyDown:
        if (!m_machine.isSessionLive())
            m_command->otherKey();
        fed = Event::otherKeyDown;
        break;
    case Kind::escape:
        if (m_machine.isSessionLive()) {
            fed = Event::escape;
            break;
        }
        m_command->escape();
        m_keys->updateEscapeGrab();
        return;
    case Kind::pasteLast:
        pasteLast();
        return;
    case Kind::control:
        if (event.down && m_session && !m_session->command && !m_session->chord && !m_session->cancelled
            && std::holds_alternative<TriggerMachine::Held>(m_machine.state))
            controlJoined(m_session, now);
        return;
    }
    apply(m_machine.handle(fed, now), now);
}

void DictationController::feed(Event event, double now)
{
    apply(m_machine.handle(event, now), now);
}

void DictationController::apply(const QList<Action>& actions, double now)
{
    if (!actions.isEmpty()) {
        Log::info(QStringLiteral("Trigger → ") + TriggerMachine::describe(actions) + QStringLiteral(" [state ")
                  + TriggerMachine::describe(m_machine.state) + QStringLiteral("]"));
        for (const Action& action : actions) {
            switch (action.kind) {
            case Action::Kind::finish:
                finish(now);
                break;
            case Action::Kind::enterHandsFree:
                enterHandsFree();
                break;
            case Action::Kind::startListening:
                startListening(now);
                break;
            case Action::Kind::cancel:
                cancel(action.reason);
                break;
            }
        }
    }
    scheduleDeadline();
    m_keys->updateEscapeGrab();
}

void DictationController::scheduleDeadline()
{
    m_deadlineTimer.invalidate();
    const auto deadline = m_machine.nextDeadline();
    if (!deadline)
        return;
    const LifeToken life = m_life;
    m_deadlineTimer = MainTimer::once(std::max(0.0, *deadline - uptime()), [this, life] {
        if (life.expired())
            return;
        // A key that moved before the deadline but is still unread counts first.
        m_keys->readPending();
        if (!life.expired())
            feed(Event::deadline, uptime());
    });
}

bool DictationController::controlHeld() const
{
    return m_services.inserter.keyboard.modifiers().testFlag(platform::KeyModifier::Control);
}

QString DictationController::triggerName() const
{
    // The key's own name here ("Right Super"), where the texts say "fn" or "right option".
    return displayName(TovikSettings::triggerKey());
}

void DictationController::enterHandsFree()
{
    const SessionPtr session = m_session;
    if (session && session->chord && !session->command) {
        if (resolveChordAtHandsFree(session))
            return;
    }
    if (session && !session->command && !session->chord) {
        if (captureSink || !controlHeld())
            session->mode = QStringLiteral("handsFree");
    }
    if (session && (session->command || session->chord || (!captureSink && controlHeld()))) {
        handsFreeCommand(session);
        return;
    }
    m_sounds->play(Sounds::Kind::lock);
    m_pill.show(PillState::of(PillState::Kind::handsFree));
}

void DictationController::finish(double now)
{
    SessionPtr session = m_session;
    if (!session || session->cancelled)
        return;
    if (session->dormant || (session->chord && !session->command)) {
        if (resolveChordAtFinish(session))
            return;
    }
    m_session.reset();
    m_speculationTimer.invalidate();
    m_chordTimer.invalidate();
    m_startInspection.invalidate();
    inspectStartNow(session);
    session->releasedAt = now;
    m_sounds->play(Sounds::Kind::stop);
    m_pill.show(PillState::of(session->command ? PillState::Kind::commandProcessing : PillState::Kind::processing));
    if (session->command)
        m_command->released(session);
    report(Activity::processing);
    if (!captureSink)
        session->target = m_inserter->inspect();
    const bool loud = m_audio->lastLevelDB() > -42.0f;
    finishTask(session, session->mic ? std::optional(session->mic->generation) : std::nullopt, loud);
}

MainTask DictationController::finishTask(SessionPtr session, std::optional<int> generation, bool waitFirst)
{
    const LifeToken life = m_life;
    // The tail of a loud last word is still coming in.
    if (waitFirst) {
        auto wait = sleepOnMain(0.1, life);
        co_await wait;
    }
    auto stopping = onMain(m_audio->stopAsync(generation), life);
    session->firstAudio = co_await stopping;
    session->audioFinalAt = uptime();
    process(session);
}

void DictationController::cancel(Reason reason)
{
    SessionPtr session = m_session;
    if (!session)
        return;
    m_session.reset();
    m_speculationTimer.invalidate();
    m_chordTimer.invalidate();
    session->cancelled = true;
    if (session->stream)
        session->stream->cancel();
    m_audio->stop(session->mic ? std::optional(session->mic->generation) : std::nullopt, {});
    report(Activity::idle);
    m_cleaner->clearSpeculation();
    Log::info(QStringLiteral("Cancelled (") + TriggerMachine::name(reason) + QStringLiteral(")"));
    if (session->command || session->followUp) {
        m_command->cancelled(session, reason == Reason::escape);
        if (session->followUp)
            return;
    }
    switch (reason) {
    case Reason::strayTap:
        if (session->cued && !session->dormant)
            strayTapped();
        break;
    case Reason::escape:
        if (!session->cued)
            break;
        m_sounds->play(Sounds::Kind::cancel);
        if (!captureSink && VAD::hasSpeech(session->pcm->copy())) {
            m_undoable = session;
            m_pill.show(PillState::of(PillState::Kind::cancelled), 4.0);
            const LifeToken life = m_life;
            m_undoExpiry.invalidate();
            m_undoExpiry = MainTimer::once(4.2, [this, life, session] {
                if (!life.expired() && m_undoable == session)
                    m_undoable.reset();
            });
            return;
        }
        break;
    case Reason::chord:
        break;
    }
    m_pill.applyIdle();
}

void DictationController::strayTapped()
{
    if (onStrayTap) {
        onStrayTap();
        return;
    }
    const double now = uptime();
    if (now - m_lastStrayNote <= 4.0 || captureSink)
        return;
    m_lastStrayNote = now;
    const LifeToken life = m_life;
    MainTimer::after(0.05, [this, life] {
        if (life.expired() || m_session)
            return;
        Notice notice;
        notice.icon = {Notice::Icon::Kind::key, triggerName()};
        if (toggleShortcut) {
            // No key is held there: the shortcut pressed twice in a moment started and ended it.
            notice.title = QStringLiteral("Press ") + *toggleShortcut + QStringLiteral(" once to start.");
            notice.detail = QStringLiteral("Speak, then press it again. Your words appear.");
        } else {
            notice.title = QStringLiteral("Don’t tap. Hold down ") + triggerName() + QStringLiteral(".");
            notice.detail = QStringLiteral("Hold it while you speak. Let go and your words appear.");
        }
        notice.duration = 5.0;
        notice.waits = false;
        notices().show(notice);
    });
}

void DictationController::undoCancel()
{
    if (!m_undoable || m_session)
        return;
    SessionPtr session = m_undoable;
    dropUndo();
    ProductDataBook::shared().used(QStringLiteral("undo_cancel"), Clock::current().now());
    session->cancelled = false;
    session->stream.reset();
    session->streamError.reset();
    session->mode += QStringLiteral("+undo");
    session->releasedAt = uptime();
    m_sounds->play(Sounds::Kind::stop);
    m_pill.show(PillState::of(PillState::Kind::processing));
    report(Activity::processing);
    session->target = m_inserter->inspect();
    Log::info(QStringLiteral("Undo cancel: transcribing the kept audio"));
    process(session);
}

void DictationController::dropUndo()
{
    m_undoable.reset();
    m_undoExpiry.invalidate();
}

NoticeController& DictationController::notices()
{
    if (!m_notices)
        m_notices = std::make_unique<NoticeController>(m_sounds.get());
    return *m_notices;
}

void DictationController::wireNotices()
{
    const LifeToken life = m_life;
    notices().model().onAction = [this, life](const Notice::Action& action) {
        if (life.expired())
            return;
        notices().hide();
        switch (action.kind) {
        case Notice::Action::Kind::commandModeSettings:
        case Notice::Action::Kind::practice:
        case Notice::Action::Kind::feedback:
            if (onNoticeAction)
                onNoticeAction(action);
            break;
        case Notice::Action::Kind::runCommand:
            m_command->runHeldCommand();
            break;
        case Notice::Action::Kind::fix:
            if (m_pill.model().onNoteAction)
                m_pill.model().onNoteAction(action.fix);
            break;
        }
    };
    notices().model().onClose = [this, life] {
        if (life.expired())
            return;
        m_command->dropHeldCommand();
        notices().hide();
    };
}

void DictationController::failNotice(const PillNote::Note& note, bool waits)
{
    m_pill.applyIdle();
    Notice notice;
    const bool mic = note.action == PillNote::Action::microphone || note.action == PillNote::Action::microphoneAccess;
    notice.icon = {mic ? Notice::Icon::Kind::mic : Notice::Icon::Kind::warning, {}};
    notice.title = note.title;
    notice.detail = note.detail;
    if (note.action)
        notice.button = Notice::Button{PillNote::fixLabel(*note.action), Notice::Action::fixing(*note.action)};
    notice.duration = 8.0;
    notice.waits = waits;
    notices().show(notice);
}

bool DictationController::oncePer(const QString& key, double seconds)
{
    const DefaultsStore defaults = TovikSettings::defaults();
    const QJsonValue stored = defaults.object(key);
    const double last = stored.isDouble() ? stored.toDouble() : 0;
    const double now = double(Clock::current().now().toMSecsSinceEpoch()) / 1000.0;
    if (now - last > seconds) {
        defaults.setDouble(key, now);
        return true;
    }
    return false;
}

std::optional<QString> DictationController::micName(const std::optional<AudioCapture::StartInfo>& info)
{
    if (!info)
        return std::nullopt;
    if (info->deviceName == QStringLiteral("default")) {
        if (const auto device = AudioDevices::defaultInput())
            return device->name;
        return std::nullopt;
    }
    return info->deviceName;
}

} // namespace tovik
