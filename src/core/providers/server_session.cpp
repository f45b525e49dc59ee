#include "core/providers/server_session.h"

#include "core/concurrency/clock.h"
#include "core/keys/key_store.h"
#include "core/net/stt_error.h"

#include <mutex>

namespace tovik {

namespace {

// Credentials this close to their expiry are not handed out any more.
constexpr qint64 freshnessMarginMs = 60'000;

struct Held {
    std::mutex mutex;
    std::optional<ServerCredentials> credentials;
    bool signedIn = false;
};

Held& held()
{
    static Held instance;
    return instance;
}

} // namespace

std::optional<ServerCredentials> ServerSession::current()
{
    const QDateTime now = Clock::current().now();
    std::lock_guard lock(held().mutex);
    const auto& credentials = held().credentials;
    if (credentials && now.msecsTo(credentials->expiresAt) > freshnessMarginMs)
        return credentials;
    return std::nullopt;
}

void ServerSession::set(const std::optional<ServerCredentials>& credentials)
{
    std::lock_guard lock(held().mutex);
    held().credentials = credentials;
}

bool ServerSession::signedIn()
{
    std::lock_guard lock(held().mutex);
    return held().signedIn;
}

void ServerSession::setSignedIn(bool value)
{
    std::lock_guard lock(held().mutex);
    held().signedIn = value;
}

QString ProviderAuth::deepgram()
{
    const auto key = KeyStore::key(APIService::deepgram);
    if (!key)
        throw STTError::missingAPIKey(QStringLiteral("Deepgram"));
    return QStringLiteral("Token ") + *key;
}

QString ProviderAuth::openAIRealtimeKey()
{
    if (const auto credentials = ServerSession::current())
        return credentials->openAIKey;
    const auto key = KeyStore::key(APIService::openai);
    if (!key)
        throw STTError::missingAPIKey(QStringLiteral("OpenAI"));
    return *key;
}

} // namespace tovik
