#include "app/pipeline/speech_warmup.h"

#include "core/concurrency/worker_pool.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/model_hub/on_device_models.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/on_device_recognizer.h"
#include "core/providers/provider_registry.h"
#include "core/providers/stt_registry.h"

#include <utility>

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

void followModels()
{
    hub::OnDeviceModels& models = hub::OnDeviceModels::shared();
    // As long as the process, as the models it listens to.
    static std::optional<QString> was = models.modelFolder();
    QObject::connect(&models, &hub::OnDeviceModels::changed, &models, [&models] {
        std::optional<QString> now = models.modelFolder();
        if (now && now != std::exchange(was, now))
            start();
    });
}

} // namespace tovik::SpeechWarmup
