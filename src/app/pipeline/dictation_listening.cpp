#include "app/pipeline/dictation_controller.h"

#include "app/insertion/frontmost_context.h"
#include "app/pipeline/cleaner_factory.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/network_route.h"
#include "core/net/warmup.h"
#include "core/pipeline/speech_options.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/server_session.h"
#include "core/providers/stt_recovery.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/text/reference_date.h"
#include "core/text/text_rules.h"

namespace tovik {

namespace {

constexpr float voiceThreshold = -45.0f;
constexpr double speculationTick = 0.1;
constexpr double speculationPause = 0.35;
constexpr int maxSpeculations = 4;

STTOptions streamOptions(const DictationSession& session)
{
    return dictationSpeechOptions(session.mic ? session.mic->deviceName : QString());
}

// Seconds since the reference date, as the level meter keeps them.
// The on-device engine's id when the chosen engine cannot be reached from here at all.
std::optional<QString> offlineAtPress(const QString& engineID)
{
    if (engineID == Providers::localSTT)
        return std::nullopt;
    STTRecovery::PressReach reach;
    reach.routed = Net::hasRouteOut();
    if (reach.routed)
        return std::nullopt;
    if (const STTProviderPtr provider = Providers::stt(engineID))
        reach.endpoint = provider->warmURL();
    reach.onDeviceAvailable = AppleSpeechProvider::isAvailable();
    return STTRecovery::offlineAtPress(engineID, reach);
}

double referenceSeconds() { return secondsSinceReferenceDate(Clock::current().now()); }

} // namespace

void DictationController::startListening(double now)
{
    dropUndo();
    if (onSessionBegan)
        onSessionBegan();

    bool commandFirst = false;
    if (!captureSink && controlHeld()) {
        if (TovikSettings::commandModeEnabled() && commandModeAllowed()) {
            commandFirst = true;
        } else {
            // Only kept to see what the chord becomes: no cue, stream or microphone.
            auto dormant = std::make_shared<DictationSession>(now, AppContext{});
            dormant->dormant = true;
            dormant->chord = CommandChord{now, false, false};
            m_session = dormant;
            watchChord();
            return;
        }
    } else {
        m_command->dictationBegan();
    }

    m_pill.meter().reset();

    // The microphone first: nothing that can wait (the cue, the context, the stream, the
    // focus inspection) may cost the first word.
    auto session = std::make_shared<DictationSession>(now, AppContext{});
    session->cued = !commandFirst;
    m_session = session;
    if (!startMicrophone(session))
        return;

    if (!commandFirst) {
        m_sounds->play(Sounds::Kind::start);
        m_pill.show(PillState::of(PillState::Kind::listening));
        report(Activity::listening);
    }

    session->context = FrontmostContext::capture(m_services.inserter.workspace, TovikSettings::contextAwareness());

    QString engineID = Providers::activeSTT();
    if (const auto offlineID = offlineAtPress(engineID)) {
        Log::info(QStringLiteral("Offline: no route off this computer, dictating with the on device model"));
        engineID = *offlineID;
        session->offline = true;
    }
    if (STTProviderPtr provider = Providers::stt(engineID)) {
        session->provider = provider;
        if (provider->supportsStreaming()) {
            try {
                session->stream = provider->openStream(streamOptions(*session));
            } catch (const std::exception& error) {
                session->streamError = errorText(error);
            }
        }
    } else {
        session->streamError = QStringLiteral("Speech provider ") + engineID + QStringLiteral(" not available");
    }
    if (session->stream)
        session->pcm->forward(session->stream);

    QList<QUrl> warm;
    // Only a host the dictation will reach: a cleanup model without its key (and no account)
    // is never asked, and warming its host set up TLS and a connection for nothing.
    const bool cleanupReaches =
        ServerSession::current() || Providers::activeCleanup(m_cleanerProviderID) != QLatin1String("none");
    if (const auto url = m_cleanupProvider && cleanupReaches ? m_cleanupProvider->warmURL() : std::nullopt)
        warm.append(*url);
    if (session->provider)
        if (const auto url = session->provider->warmURL())
            warm.append(*url);
    if (!warm.isEmpty())
        Warmup::warm(warm);

    if (!captureSink)
        inspectStartLater(session);

    if (commandFirst) {
        session->chord = CommandChord{now, false, false};
        watchChord();
    }

    startSpeculationTimer();
    if (session->mic)
        Log::info(QStringLiteral("Mic: ") + session->mic->deviceName
                  + (session->mic->isBluetooth ? QStringLiteral(" (Bluetooth)") : QString())
                  + QString::asprintf(", engine.start %.0f ms", session->mic->engineStart * 1000));
}

void DictationController::inspectStartLater(const SessionPtr& session)
{
    session->startInspectionDue = true;
    const LifeToken life = m_life;
    const std::weak_ptr<DictationSession> weak = session;
    // A tap waits for its second press (or its cancel); a hold past its minimum is settled.
    const double delay = std::holds_alternative<TriggerMachine::Tapped>(m_machine.state) ? m_machine.timing.doubleTapWindow
                                                                                           : m_machine.timing.minHold;
    m_startInspection = MainTimer::once(delay, [this, life, weak] {
        if (life.expired())
            return;
        const SessionPtr session = weak.lock();
        if (!session || session != m_session || !session->startInspectionDue || session->cancelled)
            return;
        if (std::holds_alternative<TriggerMachine::Tapped>(m_machine.state)) {
            inspectStartLater(session);
            return;
        }
        inspectStartNow(session);
    });
}

void DictationController::inspectStartNow(const SessionPtr& session)
{
    if (!session || !session->startInspectionDue)
        return;
    session->startInspectionDue = false;
    session->startTarget = m_inserter->inspect();
}

bool DictationController::startMicrophone(const SessionPtr& session)
{
    const LifeToken life = m_life;
    auto onChunk = [life, meter = &m_pill.meter(), pcm = session->pcm, voice = session->voice](const QByteArray& chunk,
                                                                                              float level) {
        // On the capture queue: only the meter, the accumulator (and the stream behind it) and the tracker.
        if (life.expired())
            return;
        meter->push(level, referenceSeconds());
        pcm->append(chunk);
        if (level > voiceThreshold)
            voice->mark(Clock::current().uptime());
    };
    if (const auto& qa = m_audio->qaQueue()) {
        session->mic = m_audio->startQA(*qa, onChunk);
        return true;
    }
    try {
        session->mic = m_audio->start(onChunk);
        return true;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Mic start failed: ") + errorText(error));
        session->cancelled = true;
        m_sounds->play(Sounds::Kind::error);
        failNotice(m_audio->microphoneAuthorized() ? PillNote::microphoneUnavailable() : PillNote::microphoneNotAllowed(),
                   true);
        report(Activity::idle);
        return false;
    }
}

void DictationController::startSpeculationTimer()
{
    m_speculationTimer.invalidate();
    const LifeToken life = m_life;
    m_speculationTimer = MainTimer::repeating(speculationTick, [this, life] {
        if (!life.expired())
            speculateIfPaused();
    });
}

Cleaner::Input DictationController::cleanupInput(const DictationSession& session, const Transcript& transcript,
                                                 const TextRules::InsertionContext& insertion) const
{
    Cleaner::Input input;
    input.transcript = transcript;
    if (TovikSettings::contextAwareness())
        input.context = session.context;
    input.sentenceStart = TextRules::isSentenceStart(insertion);
    input.dictionary = TovikSettings::vocabulary();
    input.style = dictationStyleFor(session.context);
    return input;
}

void DictationController::speculateIfPaused()
{
    const SessionPtr session = m_session;
    if (!session || session->command || session->chord || !session->stream || session->speculations >= maxSpeculations
        || captureSink)
        return;
    const double voiceMark = session->voice->last();
    const double now = uptime();
    if (!(session->speculatedVoiceAt < voiceMark && now - voiceMark >= speculationPause))
        return;
    session->speculatedVoiceAt = voiceMark;
    const std::optional<Transcript> partial = session->stream->currentTranscript();
    if (!partial)
        return;
    if (TextRules::fastPathEligible(partial->text, 3))
        return;
    session->speculations += 1;
    const TextRules::InsertionContext insertion =
        session->startTarget ? session->startTarget->context : TextRules::InsertionContext::unknown();
    Cleaner::Input input = cleanupInput(*session, *partial, insertion);
    input.cap = TovikSettings::cleanupCap(); // the speculation's hedge is timed as the cleanup's
    m_cleaner->speculate(input);
}

} // namespace tovik
