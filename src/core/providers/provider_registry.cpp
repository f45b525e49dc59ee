#include "core/providers/provider_registry.h"

#include "core/providers/apple_speech_provider.h"
#include "core/providers/assemblyai_provider.h"
#include "core/providers/deepgram_provider.h"
#include "core/providers/elevenlabs_provider.h"
#include "core/providers/openai_transcribe_provider.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "core/text/linux_reading.h"

#include <QProcessEnvironment>

namespace tovik::ProviderRegistry {

namespace {

STTProviderPtr assemblyAI(const char* streamingModel)
{
    return std::make_shared<AssemblyAIProvider>(QString::fromLatin1(streamingModel), QStringLiteral("universal-3-5-pro"),
                                                6.0, 180.0);
}

STTProviderPtr openAI(const char* model)
{
    const auto [minSegment, minQuiet] =
        QLatin1String(model) == QLatin1String("gpt-transcribe") ? openAICommitTuning() : std::pair(20.0, 0.2);
    return std::make_shared<OpenAITranscribeProvider>(QString::fromLatin1(model), std::nullopt,
                                                      OpenAITranscribeProvider::defaultStylePrompt, 6.0, minSegment,
                                                      minQuiet);
}

struct Registration {
    const char* id;
    const char* name;
    Providers::STTFactory make;
};

} // namespace

std::pair<double, double> openAICommitTuning()
{
    const QString value = qEnvironmentVariable("TOVIK_OAI_COMMIT");
    QList<double> numbers;
    for (const auto& piece : value.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        if (ok && piece.trimmed() == piece)
            numbers.append(number);
    }
    if (numbers.size() == 2)
        return {numbers[0], numbers[1]};
    return {20.0, 0.2};
}

std::optional<QString> onDeviceLocale()
{
    const auto environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("TOVIK_APPLE_LOCALE")))
        return environment.value(QStringLiteral("TOVIK_APPLE_LOCALE"));
    return TovikSettings::localLanguage();
}

namespace {
bool registered = false;
}

void detail::forgetRegistration()
{
    registered = false;
}

void registerAll()
{
    if (registered)
        return;
    registered = true;
    const Registration registrations[] = {
        {"deepgram/nova-3-multi", "Deepgram Nova-3 multilingual",
         [] {
             return std::make_shared<DeepgramProvider>(QStringLiteral("nova-3"), QStringLiteral("multi"), false,
                                                       DeepgramProvider::codeSwitchingEndpointingMs, 6.0);
         }},
        {"assemblyai/universal-3-pro", "AssemblyAI Universal-3 Pro", [] { return assemblyAI("universal-3-6-pro"); }},
        {"assemblyai/universal-streaming-multilingual", "AssemblyAI Universal-Streaming multilingual",
         [] { return assemblyAI("universal-streaming-multilingual"); }},
        {"elevenlabs/scribe_v2", "ElevenLabs Scribe v2",
         [] {
             return std::make_shared<ElevenLabsProvider>(ElevenLabsProvider::defaultBatchModel,
                                                         ElevenLabsProvider::defaultRealtimeModel, false, 6.0, 0.0);
         }},
        {"openai/gpt-transcribe", "OpenAI gpt-transcribe", [] { return openAI("gpt-transcribe"); }},
        {"openai/gpt-4o-transcribe", "OpenAI gpt-4o-transcribe (batch)", [] { return openAI("gpt-4o-transcribe"); }},
        {"openai/gpt-4o-mini-transcribe", "OpenAI gpt-4o-mini-transcribe (batch)",
         [] { return openAI("gpt-4o-mini-transcribe"); }},
        {"apple/speech", "Apple speech (on this Mac)",
         [] { return std::make_shared<AppleSpeechProvider>(onDeviceLocale()); }},
    };
    for (const auto& r : registrations)
        Providers::registerSTT(QString::fromUtf8(r.id), LinuxReading::of(QString::fromUtf8(r.name)), r.make);
}

} // namespace tovik::ProviderRegistry
