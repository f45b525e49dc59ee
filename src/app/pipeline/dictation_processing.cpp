#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/cleaner_factory.h"
#include "app/pipeline/processing_state.h"
#include "app/notices/notice_controller.h"
#include "app/pipeline/settings_languages.h"
#include "core/audio/pcm.h"
#include "core/cleanup/cleanup_prompt.h"
#include "core/log/log.h"
#include "core/net/net_probe.h"
#include "core/pipeline/retry_queue.h"
#include "core/pipeline/voice_analysis.h"
#include "core/providers/stt_mode.h"
#include "core/settings/tovik_settings.h"
#include "core/text/snippets.h"
#include "core/text/text_settings.h"

#include <QLocale>

namespace tovik {

void DictationController::tellUnheardLanguage()
{
    const std::optional<QString> chosen = TovikSettings::localLanguage();
    const QString code = chosen ? *chosen : QLocale::system().uiLanguages().value(0).replace(u'_', u'-');
    if (code.isEmpty() || m_toldUnheard.contains(code))
        return;
    const auto notice = SettingsLanguages::unheardNotice(code, SettingsLanguages::onDeviceLocales());
    if (!notice)
        return;
    m_toldUnheard.insert(code);
    Log::info(QStringLiteral("Language: the on-device engine does not speak ") + code);
    notices().show(Notice{.icon = {}, .title = notice->first, .detail = notice->second, .duration = 8.0});
}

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

bool DictationController::transcribed(ProcessingState& state, const Transcription& transcription)
{
    apply(*state.session, transcription);
    state.transcript = transcription.transcript;
    state.transcriptionError = transcription.error;
    transcriptionAccounting(state, transcription.mode);
    if (!state.transcript) {
        keepForRetry(state);
        return false;
    }
    takeTranscript(state);
    return true;
}

void DictationController::transcriptionAccounting(ProcessingState& state, const std::optional<STTMode>& mode)
{
    const SessionPtr& session = state.session;
    DictationRecord& record = state.record;
    if (mode)
        record.sttMode = toString(*mode);
    state.transcriptionEnd = uptime();
    record.latSTTFinal = state.transcriptionEnd - state.releasedAt;
    state.timeline = DictationTimeline(Clock::current().now(), record.audioDuration, QString());
    state.timeline.mark(DictationTimeline::Stage::audioFinal, session->audioFinalAt, state.releasedAt);
    state.timeline.mark(DictationTimeline::Stage::sttSent, session->sttTiming.sent, state.releasedAt);
    state.timeline.mark(DictationTimeline::Stage::sttFirstByte, session->sttTiming.firstByte, state.releasedAt);
    state.timeline.set(DictationTimeline::Stage::sttFinal, *record.latSTTFinal);
    if (session->sttTiming.ready) {
        state.timeline.sttReady = *session->sttTiming.ready - session->keyDownAt;
        record.latSTTConnect = state.timeline.sttReady;
    }
}

void DictationController::keepForRetry(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    DictationRecord& record = state.record;
    state.road = DictationFlow::Road::noTranscript;
    record.error = state.transcriptionError.value_or(QStringLiteral("No transcript"));
    state.secureTake = m_inserter->isSecure(session->target) || m_inserter->isSecure(session->startTarget);
    if (!DictationFlow::keepsAudio(bool(captureSink), [&] { return state.secureTake; }))
        return;
    if (state.take)
        record.audioPath = state.take->handOver();
    else if (const auto path = m_retries->enqueue(state.pcm, session->context, state.takeProvider))
        record.audioPath = *path;
}

void DictationController::takeTranscript(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    const Transcript& transcript = *state.transcript;
    DictationRecord& record = state.record;
    record.sttProvider = transcript.provider;
    record.sttModel = transcript.model;
    record.rawText = transcript.text;
    record.setWords(transcript.words);
    record.languages = transcript.languages.join(QStringLiteral(","));
    if (session->offline || (session->provider && session->provider->id() == QLatin1String("apple/speech")))
        tellUnheardLanguage();
}

DictationFlow::Cleanup DictationController::cleanUp(ProcessingState& state)
{
    const SessionPtr& session = state.session;
    const Transcript& transcript = *state.transcript;
    state.insertion = session->target ? session->target->context : TextRules::InsertionContext::unknown();
    state.snippets = TovikSettings::snippets();
    state.wholeMatch = Snippets::wholeMatch(transcript.text, state.snippets);
    state.probe = std::make_shared<NetProbe>();
    state.timeline.mark(DictationTimeline::Stage::cleanupStart, uptime(), state.releasedAt);
    const DictationFlow::Cleanup how = DictationFlow::cleanup(state.wholeMatch.has_value(), session->offline);
    switch (how) {
    case DictationFlow::Cleanup::snippet:
        state.cleaned = Cleaner::Result::snippet(state.wholeMatch->text);
        break;
    case DictationFlow::Cleanup::rules:
        state.cleaned = m_cleaner->rulesOnly(cleanupInput(*session, transcript, state.insertion));
        break;
    case DictationFlow::Cleanup::cleaner:
        break; // off the main thread: cleanerTask()
    }
    return how;
}

Task<Cleaner::Result> DictationController::cleanerTask(const ProcessingState& state)
{
    std::shared_ptr<Cleaner> cleaner = m_cleaner;
    Cleaner::Input input = cleanupInput(*state.session, *state.transcript, state.insertion);
    input.cap = TovikSettings::cleanupCap();
    return Task<Cleaner::Result>::run([cleaner, input, probe = state.probe] {
        return NetProbe::current.withValue(probe, [&] { return cleaner->clean(input); });
    });
}

bool DictationController::forField(ProcessingState& state)
{
    cleanupAccounting(state);
    state.road = DictationFlow::cleaned(bool(captureSink), state.cleaned.text.isEmpty());
    return state.road == DictationFlow::Road::inserted;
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

void DictationController::cleanupAccounting(ProcessingState& state)
{
    const std::shared_ptr<NetProbe>& probe = state.probe;
    DictationRecord& record = state.record;
    const Cleaner::Result& result = state.cleaned;
    state.timeline.mark(DictationTimeline::Stage::cleanupEnd, uptime(), state.releasedAt);
    state.timeline.path = Cleaner::rawValue(result.path) + (result.hedged ? QStringLiteral("+hedge") : QString());
    if (const auto first = probe->first()) {
        state.timeline.cleanupReused = first->reused;
        state.timeline.cleanupConnect = first->connect;
    }
    const CleanupProviderPtr configured = m_cleanupProvider;
    record.cleanupPath = Cleaner::rawValue(result.path);
    if (result.llm) {
        record.cleanupProvider = result.llm->provider;
        record.cleanupModel = result.llm->model;
        record.llmInputTokens = result.llm->inputTokens;
        record.llmCachedTokens = result.llm->cachedInputTokens;
        record.llmOutputTokens = result.llm->outputTokens;
    } else {
        if (result.path == Cleaner::Path::fastPath)
            record.cleanupProvider = QStringLiteral("rules");
        else if (configured)
            record.cleanupProvider = configured->provider();
        if (configured)
            record.cleanupModel = configured->model();
    }
    record.cleanedText = result.text;
    record.latCleanup = result.seconds;
    if (result.error)
        record.error = result.error;
}

} // namespace tovik
