#include "core/keys/api_service.h"

namespace tovik {

namespace {

struct ServiceNames {
    APIService service;
    const char16_t* raw;
    const char16_t* envVar;
    const char16_t* displayName;
};

constexpr ServiceNames table[] = {
    {APIService::deepgram, u"deepgram", u"DEEPGRAM_API_KEY", u"Deepgram"},
    {APIService::assemblyai, u"assemblyai", u"ASSEMBLYAI_API_KEY", u"AssemblyAI"},
    {APIService::elevenlabs, u"elevenlabs", u"ELEVENLABS_API_KEY", u"ElevenLabs"},
    {APIService::openai, u"openai", u"OPENAI_API_KEY", u"OpenAI"},
    {APIService::anthropic, u"anthropic", u"ANTHROPIC_API_KEY", u"Anthropic"},
};

const ServiceNames& namesOf(APIService service)
{
    return table[static_cast<int>(service)];
}

} // namespace

QString rawValue(APIService service)
{
    return QString::fromUtf16(namesOf(service).raw);
}

std::optional<APIService> apiServiceFromRaw(const QString& raw)
{
    for (const ServiceNames& names : table) {
        if (raw == QString::fromUtf16(names.raw))
            return names.service;
    }
    return std::nullopt;
}

QString envVar(APIService service)
{
    return QString::fromUtf16(namesOf(service).envVar);
}

QString displayName(APIService service)
{
    return QString::fromUtf16(namesOf(service).displayName);
}

} // namespace tovik
