#include "core/providers/stt_recovery.h"

#include "core/error_text.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/net/url_policy.h"
#include "core/providers/pill_note_network.h"
#include "core/providers/stt_registry.h"

namespace tovik::STTRecovery {

std::optional<QString> Outcome::errorText() const
{
    if (!error)
        return std::nullopt;
    return tovik::errorText(error);
}

QList<STTProviderPtr> engines(const std::optional<QString>& engineID)
{
    if (!engineID)
        return {};
    auto engine = Providers::stt(*engineID);
    if (!engine || !(engine->supportsStreaming() || engine->supportsBatch()))
        return {};
    return {engine};
}

Transcript again(const STTProvider& engine, const QByteArray& pcm, const STTOptions& options)
{
    if (!engine.supportsStreaming())
        return engine.transcribe(pcm, options);
    const auto stream = engine.openStream(options);
    const qsizetype chunkBytes = qsizetype(options.sampleRate) * 2 / 10;
    for (qsizetype offset = 0; offset < pcm.size(); offset += chunkBytes)
        stream->send(pcm.mid(offset, chunkBytes));
    return stream->finish();
}

Outcome transcribe(const QByteArray& pcm, const std::optional<QString>& engineID, const STTOptions& options)
{
    Outcome outcome;
    for (const auto& engine : engines(engineID)) {
        try {
            Transcript transcript = again(*engine, pcm, options);
            if (engine->supportsStreaming())
                Log::info(QStringLiteral("Recovered with ") + engine->id() + QStringLiteral(" on the saved audio"));
            return {std::move(transcript), nullptr};
        } catch (...) {
            outcome.error = std::current_exception();
            Log::error(QStringLiteral("Recovery with ") + engine->id() + QStringLiteral(" failed: ")
                       + tovik::errorText(outcome.error));
        }
    }
    return outcome;
}

std::optional<QString> offlineEngineID(const std::optional<QString>& engineID, const std::optional<QString>& errorText)
{
    if (!errorText || !PillNote::isNetwork(*errorText))
        return std::nullopt;
    if (engineID == Providers::localSTT)
        return std::nullopt;
    return Providers::localSTT;
}

std::optional<QString> offlineAtPress(const QString& engineID, const PressReach& reach)
{
    if (engineID == Providers::localSTT || reach.routed || !reach.onDeviceAvailable)
        return std::nullopt;
    if (reach.endpoint && Net::isLoopbackHost(reach.endpoint->host()))
        return std::nullopt;
    return Providers::localSTT;
}

} // namespace tovik::STTRecovery
