#pragma once

#include "core/providers/stt_provider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <optional>

// Runs saved audio through the engine that failed on it once more, and names the engine to
// fall back to after a network failure. Stateless; safe from any thread.
namespace tovik::STTRecovery {

struct Outcome {
    std::optional<Transcript> transcript;
    // The last engine's failure, or null.
    std::exception_ptr error;

    // The failure's text (an Error's description), or none.
    std::optional<QString> errorText() const;
};

// The engine registered under the id when it streams or transcribes in one request; at
// most one, none for no id or an unknown one.
QList<STTProviderPtr> engines(const std::optional<QString>& engineID);
// The whole recording through the engine: streamed in 100 ms pieces without pause when
// the engine streams, else in one request. Blocks; throws the engine's failure.
Transcript again(const STTProvider& engine, const QByteArray& pcm, const STTOptions& options);
// Blocks; never throws: every failure is logged and returned.
Outcome transcribe(const QByteArray& pcm, const std::optional<QString>& engineID, const STTOptions& options);
// "apple/speech" after a network failure of any other engine (or of no known engine),
// else none.
std::optional<QString> offlineEngineID(const std::optional<QString>& engineID, const std::optional<QString>& errorText);

// What a dictation's press knows of the network and the engines.
struct PressReach {
    // A default route leaves this computer.
    bool routed = true;
    // The chosen engine's host, when it names one: an engine on this computer is reached
    // without a route.
    std::optional<QUrl> endpoint;
    bool onDeviceAvailable = false;
};
// "apple/speech" at once when the chosen engine is out of reach (no route off this computer
// and its host is not this one) and the on-device engine can take the dictation, so an
// offline dictation never waits for a connection that cannot be made; else none.
std::optional<QString> offlineAtPress(const QString& engineID, const PressReach& reach);

} // namespace tovik::STTRecovery
