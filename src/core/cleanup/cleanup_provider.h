#pragma once

#include "core/cleanup/cleanup_output.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace tovik {

// One language-model back end: a system prompt and a user message in, the streamed answer
// out as one CleanupOutput. Providers hold no mutable state; any number of calls may run
// at once, from any thread.
class CleanupProvider {
public:
    virtual ~CleanupProvider() = default;

    // "openai/gpt-6-luna+fast", "anthropic/claude-haiku-5-5", "tovik/cleanup", "none".
    virtual QString id() const = 0;
    // The vendor name written into every output: "openai", "anthropic", "tovik", "none".
    virtual QString provider() const = 0;
    virtual QString model() const = 0;
    // Sends one request and reads the answer. Blocks the calling thread: run it in a Task;
    // cancelling that task stops the request. Throws CleanupError, STTError (missing key,
    // HTTP status, no HTTP response) or the transport's error.
    virtual CleanupOutput clean(const QString& system, const QString& user, qint64 maxOutputTokens) const = 0;
    // An address whose connection may be opened ahead of the first request.
    virtual std::optional<QUrl> warmURL() const { return std::nullopt; }
};

using CleanupProviderPtr = std::shared_ptr<const CleanupProvider>;

} // namespace tovik
