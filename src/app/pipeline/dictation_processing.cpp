#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/processing_state.h"
#include "core/audio/pcm.h"
#include "core/cleanup/cleanup_prompt.h"
#include "core/log/log.h"
#include "core/pipeline/retry_queue.h"
#include "core/pipeline/voice_analysis.h"
#include "core/settings/setting_keys.h"

namespace tovik {

// The take, from the release to the road it ends on: each step below acts on what the
// flow's decisions say, and a step that ends the processing says so by returning false.
MainTask DictationController::process(SessionPtr session)
{
    const LifeToken life = m_life;
    ProcessingState state;
    state.session = session;
    if (!started(state)) // nothing released, or a command that command mode takes over
        co_return;
    openRecord(state);
    holdTake(state);
    if (!spoke(state)) // nobody spoke: told and saved
        co_return;

    // Transcription: the live stream, else a recovery run, else the on-device engine.
    auto transcribing = onMain(transcribe(session, state.pcm), life);
    if (!transcribed(state, co_await transcribing)) {
        endRoad(std::move(state));
        co_return;
    }

    // Exactly one cleanup; the cleaner's runs off the main thread.
    if (cleanUp(state) == DictationFlow::Cleanup::cleaner) {
        auto cleaning = onMain(cleanerTask(state), life);
        state.cleaned = co_await cleaning;
    }
    if (!forField(state)) { // a capture, or nothing left to type
        endRoad(std::move(state));
        co_return;
    }

    // The text to insert; one that sounded like a command may copy the selection first.
    if (commandHint(state)) {
        auto copying = onMain(m_inserter->copySelection(session->startTarget->pid), life);
        copyRoad(state, co_await copying);
    }
    finishText(state);
    switch (insertion(state)) {
    case DictationFlow::Insertion::held:
        heldRoad(state);
        endRoad(std::move(state));
        co_return;
    case DictationFlow::Insertion::afterAnswer: {
        // A window that did not answer at the key's release (stopped, or busy) is asked again
        // once it does: judged then, it is pasted into and the user's clipboard comes back.
        auto asking = onMain(m_inserter->onceAnswered(*session->target), life);
        session->target = co_await asking;
        break;
    }
    case DictationFlow::Insertion::now:
        break;
    }
    auto inserting = onMain(insertText(state), life);
    insertedText(state, co_await inserting);
    endRoad(std::move(state));
}

MainTask DictationController::endRoad(ProcessingState state)
{
    // The voice statistics were measured alongside; the record waits for them.
    const LifeToken life = m_life;
    auto measuring = onMain(state.voiceStats, life);
    state.record.setVoice(co_await measuring);
    switch (state.road) {
    case DictationFlow::Road::noTranscript:
        noTranscriptRoad(state);
        break;
    case DictationFlow::Road::capture:
        captureRoad(state);
        break;
    case DictationFlow::Road::empty:
        emptyRoad(state);
        break;
    case DictationFlow::Road::held:
        heldSaved(state);
        break;
    case DictationFlow::Road::inserted:
        recordNormal(state);
        break;
    }
}

bool DictationController::started(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    // The recording, copied under its lock.
    state.pcm = session->pcm->copy();
    switch (DictationFlow::take(session->releasedAt.has_value(), session->command)) {
    case DictationFlow::Take::none:
        return false;
    case DictationFlow::Take::command:
        m_command->process(session, state.pcm, *session->releasedAt);
        return false;
    case DictationFlow::Take::dictation:
        break;
    }
    state.releasedAt = *session->releasedAt;
    return true;
}

void DictationController::openRecord(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    state.audioDuration = double(state.pcm.size() / 2) / PCM::sampleRate;
    DictationRecord& record = state.record;
    record = DictationRecord(Clock::current().now(), state.audioDuration, true);
    record.mode = session->mode;
    record.appBundleID = session->context.bundleID;
    record.appName = session->context.appName;
    record.windowTitle = session->context.windowTitle;
    if (session->mic)
        record.inputDevice = session->mic->deviceName;
    record.promptVersion = CleanupPrompt::version;
    if (session->firstAudio)
        record.latMicReady = *session->firstAudio - session->keyDownAt;
}

void DictationController::holdTake(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    state.takeProvider = session->provider ? std::optional(session->provider->id()) : std::nullopt;
    const auto secure = [&] { return m_inserter->isSecure(session->target) || m_inserter->isSecure(session->startTarget); };
    if (DictationFlow::keepsAudio(bool(captureSink), secure))
        state.take = RetryQueue::hold(state.pcm, session->context, state.takeProvider);
}

bool DictationController::spoke(ProcessingState& state)
{
    const std::vector<float> samples = PCM::floats(state.pcm);
    const VAD::Detection detection = VAD::detect(samples, PCM::sampleRate);
    switch (DictationFlow::speech(detection)) {
    case DictationFlow::Speech::none:
        noSpeechRoad(state, detection.reading);
        return false;
    case DictationFlow::Speech::quiet:
        Log::info(QStringLiteral("Quiet input, speech heard on the quiet look: ") + detection.reading.description());
        break;
    case DictationFlow::Speech::heard:
        break;
    }
    // The voice statistics, alongside transcription and cleanup.
    state.voiceStats = Task<std::optional<VoiceStats>>::run([samples] { return VoiceAnalysis::analyze(samples, PCM::sampleRate); });
    return true;
}

DictationFlow::Insertion DictationController::insertion(const ProcessingState& state) const
{
    const SessionPtr& session = state.session;
    return DictationFlow::insertion(state.offer && state.offer->terminal, session->target && session->target->unanswered);
}

void DictationController::noSpeechRoad(ProcessingState& state, const VAD::Reading& reading)
{
    const SessionPtr& session = state.session;
    Log::info(QStringLiteral("No speech heard: ") + reading.description() + QStringLiteral("; ")
              + QString::asprintf("%.2f", state.audioDuration) + QStringLiteral(" s from ")
              + (session->mic ? session->mic->deviceName : QStringLiteral("the default input"))
              + QStringLiteral(", room floor ") + QString::asprintf("%.0f", double(m_pill.meter().roomFloor()))
              + QStringLiteral(" dBFS"));
    if (session->stream)
        session->stream->cancel();
    state.record.speechDetected = false;
    save(state.record, false);
    if (captureSink)
        captureSink(CapturedDictation{state.pcm, std::nullopt, std::nullopt, session->context, QStringLiteral("No speech")});
    if (session->mic && session->mic->isBluetooth && oncePer(SettingKeys::noticeBluetoothSlow, 86400))
        failNotice(PillNote::bluetoothSlow(), false);
    else
        m_pill.show(PillState::noSpeech(micName(session->mic)), 1.8);
    report(Activity::idle);
}

} // namespace tovik
