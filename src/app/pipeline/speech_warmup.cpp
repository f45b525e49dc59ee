#include "app/pipeline/speech_warmup.h"

#include "core/concurrency/worker_pool.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/on_device_recognizer.h"
#include "core/providers/provider_registry.h"
#include "core/providers/stt_registry.h"

namespace tovik::SpeechWarmup {

void start()
{
    // Which engine is active reads the credentials, and the locale the model's languages:
    // neither belongs on the caller's (the main) thread.
    detail::runOnWorker([] {
        try {
            if (Providers::activeSTT() != Providers::localSTT)
                return;
            const auto recognizer = OnDeviceRecognizer::shared();
            recognizer->prepareInBackground(
                AppleSpeechProvider::resolveLocale(ProviderRegistry::onDeviceLocale(), *recognizer));
        } catch (const Error& error) {
            // No model for the language yet: the first dictation says so, as it would have.
            Log::info(QStringLiteral("On-device speech: not prepared at start: ") + error.description());
        }
    });
}

} // namespace tovik::SpeechWarmup
