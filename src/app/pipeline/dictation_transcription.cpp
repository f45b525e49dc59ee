#include "app/pipeline/dictation_controller.h"

#include "app/pipeline/dictation_flow.h"
#include "app/pipeline/processing_state.h"
#include "app/pipeline/settings_languages.h"
#include "core/error_text.h"
#include "core/log/log.h"
#include "core/model_hub/model_location.h"
#include "core/net/net_probe.h"
#include "core/pipeline/batch_audio.h"
#include "core/pipeline/speech_options.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/stt_recovery.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"

#include <QLocale>

namespace tovik {

namespace {

using Transcription = DictationController::Transcription;

// What the engines hear from: the session's parts, taken to a worker thread.
struct Hearing {
    STTStreamPtr stream;
    std::optional<QString> streamError; // why the stream did not open
    STTProviderPtr provider;
    bool command = false;
    STTFinishTiming timing;
    QByteArray pcm;

    std::optional<QString> engineID() const { return provider ? std::optional(provider->id()) : std::nullopt; }
};

// The live stream only has to be finished.
bool finishStream(const Hearing& hearing, Transcription& result)
{
    try {
        Transcript transcript = hearing.stream->finish();
        result.timing = hearing.stream->finishTiming();
        result.transcript = std::move(transcript);
        result.mode = STTMode::streaming;
        return true;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Stream finish failed: ") + errorText(error));
        result.timing = hearing.stream->finishTiming();
        result.error = errorText(error);
        result.mode = STTMode::streaming;
        return false;
    }
}

// The recovery run, over the recording as batch roads send it.
bool recover(const Hearing& hearing, Transcription& result)
{
    const std::optional<QString> engineID = hearing.engineID();
    const STTOptions options = dictationSpeechOptions();
    const QByteArray audio = BatchAudio::forEngine(hearing.pcm, engineID);
    const auto probe = std::make_shared<NetProbe>();
    const double start = Clock::current().uptime();
    const STTRecovery::Outcome outcome =
        NetProbe::current.withValue(probe, [&] { return STTRecovery::transcribe(audio, engineID, options); });
    if (!outcome.transcript) {
        if (const auto text = outcome.errorText())
            result.error = text;
        return false;
    }
    // The recovery request's timing; `ready` stays what it was.
    STTFinishTiming timing = result.timing.value_or(hearing.timing);
    if (const auto first = probe->first()) {
        timing.sent = first->requestSent ? first->requestSent : std::optional(first->fetchStart);
        timing.firstByte = first->firstByte;
    } else {
        timing.sent = start;
        timing.firstByte.reset();
    }
    result.timing = timing;
    result.transcript = outcome.transcript;
    result.mode = STTMode::batch;
    return true;
}

// The on-device engine, after the network failure the error says.
bool hearOnDevice(const Hearing& hearing, Transcription& result)
{
    const auto offlineID = STTRecovery::offlineEngineID(hearing.engineID(), result.error);
    if (!offlineID || !AppleSpeechProvider::isAvailable())
        return false;
    const STTProviderPtr offline = Providers::stt(*offlineID);
    if (!offline)
        return false;
    try {
        Transcript transcript = offline->transcribe(BatchAudio::forEngine(hearing.pcm, offlineID), dictationSpeechOptions());
        Log::info(QStringLiteral("Offline: transcribed with the on device model"));
        result.transcript = std::move(transcript);
        result.mode = STTMode::batch;
        result.offline = true;
        return true;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Offline: the on device model failed too: ") + errorText(error));
        return false;
    }
}

bool hearWith(DictationFlow::Engine engine, const Hearing& hearing, Transcription& result)
{
    switch (engine) {
    case DictationFlow::Engine::stream:
        return finishStream(hearing, result);
    case DictationFlow::Engine::recovery:
        return recover(hearing, result);
    case DictationFlow::Engine::onDevice:
        return hearOnDevice(hearing, result);
    case DictationFlow::Engine::none:
        break;
    }
    return false;
}

// The engines in the flow's order, on a worker thread; what it learns comes back as a value.
Transcription hear(const Hearing& hearing)
{
    Transcription result;
    result.error = hearing.streamError;
    for (auto engine = DictationFlow::firstEngine(hearing.stream != nullptr); engine != DictationFlow::Engine::none;
         engine = DictationFlow::fallBack(engine, hearing.command))
        if (hearWith(engine, hearing, result))
            break;
    return result;
}

} // namespace

Task<DictationController::Transcription> DictationController::transcribe(const SessionPtr& session, const QByteArray& pcm)
{
    Hearing hearing{session->stream, session->streamError, session->provider, session->command, session->sttTiming, pcm};
    return Task<Transcription>::run([hearing = std::move(hearing)] { return hear(hearing); });
}

void DictationController::apply(DictationSession& session, const Transcription& transcription)
{
    if (transcription.timing)
        session.sttTiming = *transcription.timing;
    if (transcription.offline)
        session.offline = true;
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

// Nothing heard it: the audio goes to the retry queue (the take held on disk is handed over)
// where the flow keeps it at all.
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

void DictationController::tellUnheardLanguage()
{
    const QString code = hub::onDeviceLanguage();
    if (code.isEmpty() || m_toldUnheard.contains(code))
        return;
    const auto notice = SettingsLanguages::unheardNotice(code, SettingsLanguages::onDeviceLocales());
    if (!notice)
        return;
    m_toldUnheard.insert(code);
    Log::info(QStringLiteral("Language: the on-device engine does not speak ") + code);
    notices().show(Notice{.icon = {}, .title = notice->first, .detail = notice->second, .duration = 8.0});
}

} // namespace tovik
