#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tovik {

// What the hosted backend grants a signed-in user.
struct ServerCredentials {
    // A short-lived OpenAI key for hosted speech.
    QString openAIKey;
    // Sent as the bearer credential of the backend's cleanup function.
    QString cleanupPass;
    QDateTime expiresAt;
    bool isAdmin = false;

    bool operator==(const ServerCredentials&) const = default;
};

// The process-wide holder of the backend credentials and the signed-in flag. The account
// code writes them; engines and cleanup read them at the moment of use, from any thread,
// under one lock. Nothing is kept across runs.
namespace ServerSession {

// The held credentials while their expiry lies more than 60 seconds ahead, else none.
std::optional<ServerCredentials> current();
// Replaces the held credentials; none clears them.
void set(const std::optional<ServerCredentials>& credentials);
bool signedIn();
void setSignedIn(bool value);

} // namespace ServerSession

// The credential texts the speech engines send.
namespace ProviderAuth {

// "Token " and the user's own Deepgram key; throws STTError::missingAPIKey("Deepgram").
QString deepgram();
// The held credentials' OpenAI key while fresh, else the user's own OpenAI key; throws
// STTError::missingAPIKey("OpenAI") when neither is at hand.
QString openAIRealtimeKey();

} // namespace ProviderAuth

} // namespace tovik
