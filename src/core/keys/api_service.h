#pragma once

#include <QString>
#include <array>
#include <optional>

namespace tovik {

// A cloud service that takes the user's own API key, in the order of the key fields.
enum class APIService { deepgram, assemblyai, elevenlabs, openai, anthropic };

inline constexpr std::array<APIService, 5> allAPIServices = {
    APIService::deepgram, APIService::assemblyai, APIService::elevenlabs,
    APIService::openai, APIService::anthropic};

QString rawValue(APIService service);                           // "deepgram"
std::optional<APIService> apiServiceFromRaw(const QString& raw); // none for any other text
QString envVar(APIService service);                              // "DEEPGRAM_API_KEY"
QString displayName(APIService service);                         // "Deepgram"

} // namespace tovik
