#include "app/pipeline/dictation_controller.h"

#include "core/error_text.h"
#include "core/log/log.h"
#include "core/net/net_probe.h"
#include "core/pipeline/batch_audio.h"
#include "core/pipeline/speech_options.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/stt_recovery.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"

namespace tovik {

namespace {

STTOptions recoveryOptions()
{
    return dictationSpeechOptions();
}

// The three engines in order, on a worker thread; what it learns comes back as a value.
DictationController::Transcription run(STTStreamPtr stream, STTProviderPtr provider, std::optional<QString> streamError,
                                       bool command, STTFinishTiming timing, QByteArray pcm)
{
    DictationController::Transcription result;
    result.error = std::move(streamError);
    // 2. The live stream only has to be finished.
    if (stream) {
        try {
            Transcript transcript = stream->finish();
            result.timing = stream->finishTiming();
            result.transcript = std::move(transcript);
            result.mode = STTMode::streaming;
            return result;
        } catch (const std::exception& error) {
            Log::error(QStringLiteral("Stream finish failed: ") + errorText(error));
            result.timing = stream->finishTiming();
            result.error = errorText(error);
            result.mode = STTMode::streaming;
        }
    }
    // 3. The recovery run, over the recording as batch roads send it.
    const std::optional<QString> engineID = provider ? std::optional(provider->id()) : std::nullopt;
    const STTOptions options = recoveryOptions();
    const QByteArray audio = BatchAudio::forEngine(pcm, engineID);
    const auto probe = std::make_shared<NetProbe>();
    const double start = Clock::current().uptime();
    const STTRecovery::Outcome outcome =
        NetProbe::current.withValue(probe, [&] { return STTRecovery::transcribe(audio, engineID, options); });
    if (outcome.transcript) {
        // The recovery request's timing; `ready` stays what it was.
        timing = result.timing.value_or(timing);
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
        return result;
    }
    if (const auto text = outcome.errorText())
        result.error = text;
    // 4. The on-device engine, after a network failure of a dictation.
    if (command)
        return result;
    const auto offlineID = STTRecovery::offlineEngineID(engineID, result.error);
    if (!offlineID || !AppleSpeechProvider::isAvailable())
        return result;
    const STTProviderPtr offline = Providers::stt(*offlineID);
    if (!offline)
        return result;
    try {
        Transcript transcript = offline->transcribe(BatchAudio::forEngine(pcm, offlineID), options);
        Log::info(QStringLiteral("Offline: transcribed with the on device model"));
        result.transcript = std::move(transcript);
        result.mode = STTMode::batch;
        result.offline = true;
    } catch (const std::exception& error) {
        Log::error(QStringLiteral("Offline: the on device model failed too: ") + errorText(error));
    }
    return result;
}

} // namespace

Task<DictationController::Transcription> DictationController::transcribe(const SessionPtr& session, const QByteArray& pcm)
{
    return Task<Transcription>::run([stream = session->stream, provider = session->provider, error = session->streamError,
                                     command = session->command, timing = session->sttTiming,
                                     pcm] { return run(stream, provider, error, command, timing, pcm); });
}

void DictationController::apply(DictationSession& session, const Transcription& transcription)
{
    if (transcription.timing)
        session.sttTiming = *transcription.timing;
    if (transcription.offline)
        session.offline = true;
}

} // namespace tovik
