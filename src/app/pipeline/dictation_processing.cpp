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

MainTask DictationController::process(SessionPtr session)
{
    const LifeToken life = m_life;
    ProcessingState state;
    state.session = session;
    // 1. The recording, copied under its lock.
    state.pcm = session->pcm->copy();
    // 2. Nothing was released: nothing to do.
    if (!session->releasedAt)
        co_return;
    state.releasedAt = *session->releasedAt;
    // 3. A command leaves this road.
    if (session->command) {
        m_command->process(session, state.pcm, state.releasedAt);
        co_return;
    }

    // 4. The record.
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

    // The take is kept on disk until its row is written: a process killed on the way
    // offers it at the next start as a failed dictation. Never for a password field.
    const QString providerID = session->provider ? session->provider->id() : QString();
    const std::optional<QString> takeProvider = session->provider ? std::optional(providerID) : std::nullopt;
    std::unique_ptr<RetryQueue::HeldTake> take;
    if (!captureSink && !m_inserter->isSecure(session->target) && !m_inserter->isSecure(session->startTarget))
        take = RetryQueue::hold(state.pcm, session->context, takeProvider);

    // 5. Did anyone speak?
    const std::vector<float> samples = PCM::floats(state.pcm);
    const VAD::Detection detection = VAD::detect(samples, PCM::sampleRate);
    if (detection.segments.isEmpty()) {
        noSpeechRoad(state, detection.reading);
        co_return;
    }
    // 7. Heard only on the quiet look.
    if (detection.reading.tier == VAD::Tier::quiet)
        Log::info(QStringLiteral("Quiet input, speech heard on the quiet look: ") + detection.reading.description());

    // 8. The voice statistics, alongside transcription and cleanup.
    state.voiceStats = Task<std::optional<VoiceStats>>::run([samples] { return VoiceAnalysis::analyze(samples, PCM::sampleRate); });

    // 9. Transcription.
    auto transcribing = onMain(transcribe(session, state.pcm), life);
    const Transcription transcription = co_await transcribing;
    apply(*session, transcription);
    state.transcript = transcription.transcript;
    state.transcriptionError = transcription.error;

    // 10. Its accounting.
    if (transcription.mode)
        record.sttMode = toString(*transcription.mode);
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

    // 11. No transcript: the audio is kept for a retry, unless it was meant for a password
    // field: such a recording is never kept, and a retry would put its text on the clipboard.
    if (!state.transcript) {
        record.error = state.transcriptionError.value_or(QStringLiteral("No transcript"));
        const bool secure = m_inserter->isSecure(session->target) || m_inserter->isSecure(session->startTarget);
        if (!captureSink && !secure) {
            if (take)
                record.audioPath = take->handOver();
            else if (const auto path = m_retries->enqueue(state.pcm, session->context, takeProvider))
                record.audioPath = *path;
        }
        auto measuring = onMain(state.voiceStats, life);
        record.setVoice(co_await measuring);
        noTranscriptRoad(state, secure);
        co_return;
    }

    // 12. The transcript.
    const Transcript& transcript = *state.transcript;
    record.sttProvider = transcript.provider;
    record.sttModel = transcript.model;
    record.rawText = transcript.text;
    record.setWords(transcript.words);
    record.languages = transcript.languages.join(QStringLiteral(","));

    if (session->offline || (session->provider && session->provider->id() == QLatin1String("apple/speech")))
        tellUnheardLanguage();

    // 13. The cleanup's input.
    state.insertion = session->target ? session->target->context : TextRules::InsertionContext::unknown();
    state.snippets = TovikSettings::snippets();
    state.wholeMatch = Snippets::wholeMatch(transcript.text, state.snippets);
    const auto probe = std::make_shared<NetProbe>();
    state.timeline.mark(DictationTimeline::Stage::cleanupStart, uptime(), state.releasedAt);

    // 14. Exactly one cleanup.
    if (state.wholeMatch) {
        state.cleaned = Cleaner::Result::snippet(state.wholeMatch->text);
    } else if (session->offline) {
        state.cleaned = m_cleaner->rulesOnly(cleanupInput(*session, transcript, state.insertion));
    } else {
        std::shared_ptr<Cleaner> cleaner = m_cleaner;
        Cleaner::Input input = cleanupInput(*session, transcript, state.insertion);
        input.cap = TovikSettings::cleanupCap();
        const Task<Cleaner::Result> task = Task<Cleaner::Result>::run([cleaner, input, probe] {
            return NetProbe::current.withValue(probe, [&] { return cleaner->clean(input); });
        });
        auto cleaning = onMain(task, life);
        state.cleaned = co_await cleaning;
    }

    // 15. Its accounting.
    cleanupAccounting(state, probe);

    // Part two: from the cleaned text to the text to insert.
    if (captureSink) {
        auto measuring = onMain(state.voiceStats, life);
        record.setVoice(co_await measuring);
        captureRoad(state);
        co_return;
    }
    if (state.cleaned.text.isEmpty()) {
        auto measuring = onMain(state.voiceStats, life);
        record.setVoice(co_await measuring);
        emptyRoad(state);
        co_return;
    }
    if (commandHint(state)) {
        const std::optional<qint32> pid = session->startTarget->pid;
        auto copying = onMain(m_inserter->copySelection(pid), life);
        const Inserter::CopyAnswer answer = co_await copying;
        copyRoad(state, answer);
    }
    finishText(state);
    if (state.offer && state.offer->terminal) {
        heldRoad(state);
        auto measuring = onMain(state.voiceStats, life);
        record.setVoice(co_await measuring);
        save(record, false);
        Log::info(QStringLiteral("Dictation in a terminal sounded like a command: not typed, kept in History (")
                  + session->context.appName.value_or(QStringLiteral("?")) + QStringLiteral(")"));
        co_return;
    }
    // A window that did not answer at the key's release (stopped, or busy) is asked again
    // once it does: judged then, it is pasted into and the user's clipboard comes back.
    if (session->target && session->target->unanswered) {
        auto asking = onMain(m_inserter->onceAnswered(*session->target), life);
        session->target = co_await asking;
    }
    auto inserting = onMain(insertText(state), life);
    const Inserter::Mode outcome = co_await inserting;
    insertedText(state, outcome);
    auto measuring = onMain(state.voiceStats, life);
    record.setVoice(co_await measuring);
    recordNormal(state);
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

void DictationController::cleanupAccounting(ProcessingState& state, const std::shared_ptr<NetProbe>& probe)
{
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
