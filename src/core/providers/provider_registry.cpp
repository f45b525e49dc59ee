#include "core/providers/provider_registry.h"

#include "core/providers/apple_speech_provider.h"
#include "core/providers/deepgram_provider.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"

#include <QProcessEnvironment>

namespace tovik::ProviderRegistry {

namespace {

// Engines whose implementation is not in this build yet: their factories make none, so
// asking the registry for them gives nothing.
STTProviderPtr notBuiltYet()
{
    return nullptr;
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

void registerAll()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const Registration registrations[] = {
        {"deepgram/nova-3-multi", "Deepgram Nova-3 multilingual",
         [] {
             return std::make_shared<DeepgramProvider>(QStringLiteral("nova-3"), QStringLiteral("multi"), false,
                                                       DeepgramProvider::codeSwitchingEndpointingMs, 6.0);
         }},
        {"assemblyai/universal-3-pro", "AssemblyAI Universal-3 Pro", notBuiltYet},
        {"assemblyai/universal-streaming-multilingual", "AssemblyAI Universal-Streaming multilingual", notBuiltYet},
        {"elevenlabs/scribe_v2", "ElevenLabs Scribe v2", notBuiltYet},
        {"openai/gpt-transcribe", "OpenAI gpt-transcribe", notBuiltYet},
        {"openai/gpt-4o-transcribe", "OpenAI gpt-4o-transcribe (batch)", notBuiltYet},
        {"openai/gpt-4o-mini-transcribe", "OpenAI gpt-4o-mini-transcribe (batch)", notBuiltYet},
        {"apple/speech", "Apple speech (on this Mac)",
         [] { return std::make_shared<AppleSpeechProvider>(onDeviceLocale()); }},
    };
    for (const auto& r : registrations)
        Providers::registerSTT(QString::fromUtf8(r.id), QString::fromUtf8(r.name), r.make);
}

} // namespace tovik::ProviderRegistry
