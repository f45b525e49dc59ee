#pragma once

#include "core/cleanup/app_context.h"
#include "core/cleanup/cleanup_output.h"
#include "core/cleanup/cleanup_provider.h"
#include "core/command/command_extras.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tovik {

// Sends one command to a language model and returns text that can be placed: a rewrite of
// the selection (or an addition after it), or new text when nothing is selected. One call
// per command, no retry; each call blocks its thread, so run it in a Task. Throws
// CleanupError (tooLong before anything is sent; badResponse at the time-out; empty,
// cutOff, needsSelection after the reply), the provider's own errors, or Cancelled.
class CommandRewriter final {
public:
    struct Result {
        QString replacement;   // the new selection text, the added text, or the written text
        bool unchanged = false; // the reply equals the selection's core
        bool after = false;     // an addition to paste after the selection
        CleanupOutput output;

        bool operator==(const Result&) const = default;
    };

    // The longest wait for one model call, in seconds.
    static constexpr double defaultTimeout = 20;

    CommandRewriter(CleanupProviderPtr provider, CleanupProviderPtr writer = nullptr, double timeout = defaultTimeout);

    // Rewrites go through the server's command route while its credentials are valid and the
    // user's own provider otherwise; writes through its write route.
    static CommandRewriter routed(const CleanupProviderPtr& developer);

    Result rewrite(const QString& instruction, const QString& selection, const std::optional<AppContext>& context,
                   const QStringList& dictionary, const CommandExtras& extras) const;
    Result write(const QString& instruction, const std::optional<AppContext>& context, const QStringList& dictionary,
                 const CommandExtras& extras) const;

    const CleanupProviderPtr& provider() const { return m_provider; }
    const CleanupProviderPtr& writer() const { return m_writer; }
    double timeout() const { return m_timeout; }

private:
    // The model call raced against the time-out. Whichever ends first decides; the request
    // is then cancelled, down to its connection, and waited for.
    CleanupOutput run(const CleanupProviderPtr& provider, const QString& system, const QString& user,
                      qint64 maxTokens) const;

    CleanupProviderPtr m_provider;
    CleanupProviderPtr m_writer;
    double m_timeout;
};

} // namespace tovik
