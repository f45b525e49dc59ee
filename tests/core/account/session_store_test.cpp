#include "core/account/auth_session.h"
#include "core/account/backend_url.h"
#include "core/account/device_id.h"
#include "core/account/memory_secret_store.h"
#include "core/account/session_vault.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/server_session.h"
#include "core/net/stt_error.h"
#include "core/settings/tovik_settings.h"

#include "support/test_support.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tovik {
namespace {

AuthSession sampleSession(std::optional<QString> email = std::nullopt)
{
    return {QStringLiteral("access"), QStringLiteral("refresh"),
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 123), Qt::UTC), QStringLiteral("user-1"), std::move(email)};
}

TEST(AuthSession, StoredFormAndRefreshDue)
{
    const AuthSession withEmail = sampleSession(QStringLiteral("a@b.c"));
    EXPECT_EQ(decodeStoredSession(encodeStoredSession(withEmail)), withEmail);
    const QJsonObject stored = QJsonDocument::fromJson(encodeStoredSession(sampleSession())).object();
    EXPECT_EQ(stored.keys(), (QStringList{QStringLiteral("accessToken"), QStringLiteral("expiresAt"),
                                          QStringLiteral("refreshToken"), QStringLiteral("userID")}));
    // Seconds since 2001-01-01, with the fraction.
    EXPECT_DOUBLE_EQ(stored.value(QStringLiteral("expiresAt")).toDouble(),
                     double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(withEmail.expiresAt)) / 1000.0);
    EXPECT_EQ(decodeStoredSession(R"({"accessToken":"a","refreshToken":"r","expiresAt":1,"userID":"u","email":null,"x":1})")
                  ->email,
              std::nullopt);
    EXPECT_FALSE(decodeStoredSession(R"({"accessToken":"a","refreshToken":"r","userID":"u"})"));
    EXPECT_FALSE(decodeStoredSession(R"({"accessToken":"a","refreshToken":"r","expiresAt":1e300,"userID":"u"})"));
    EXPECT_FALSE(decodeStoredSession("garbage"));

    const AuthSession session = sampleSession();
    EXPECT_TRUE(session.needsRefresh(session.expiresAt.addSecs(-299)));
    EXPECT_FALSE(session.needsRefresh(session.expiresAt.addSecs(-301)));
    EXPECT_TRUE(session.needsRefresh(session.expiresAt.addSecs(10)));
}

TEST(SessionVault, SavesUpdatesLoadsAndClears)
{
    auto store = std::make_shared<MemorySecretStore>();
    const SessionVault vault(store);
    EXPECT_FALSE(vault.load());
    EXPECT_TRUE(vault.save(sampleSession()));
    EXPECT_TRUE(vault.save(sampleSession(QStringLiteral("a@b.c"))));
    EXPECT_EQ(vault.load(), sampleSession(QStringLiteral("a@b.c")));
    EXPECT_EQ(store->read({QStringLiteral("com.kelm.tovik.session"), QStringLiteral("supabase")}),
              encodeStoredSession(sampleSession(QStringLiteral("a@b.c"))));
    vault.clear();
    vault.clear();
    EXPECT_FALSE(vault.load());
    store->write(SessionVault::item(), "{broken");
    EXPECT_FALSE(vault.load());
    // A store that refuses writes (and no store at all) keeps nothing.
    store->setFailing(true);
    EXPECT_FALSE(vault.save(sampleSession()));
    EXPECT_FALSE(SessionVault({}).save(sampleSession()));
    EXPECT_FALSE(SessionVault({}).load());
}

TEST(DeviceID, OneWayHashOfTheMachineID)
{
    const QString id = DeviceID::hash();
    EXPECT_EQ(id.size(), 64);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(id).hasMatch());
    EXPECT_EQ(DeviceID::hash(), id);
    if (const auto machine = DeviceID::machineID()) {
        EXPECT_FALSE(id.contains(*machine));
    }

    EXPECT_EQ(DeviceID::hashInput(std::nullopt, QStringLiteral("Studio")), QByteArray("tovik-device-v1:unknown-Studio"));
    EXPECT_EQ(DeviceID::hashInput(std::nullopt, std::nullopt), QByteArray("tovik-device-v1:unknown-mac"));
    EXPECT_EQ(DeviceID::hashInput(QStringLiteral("abc"), QStringLiteral("Studio")), QByteArray("tovik-device-v1:abc"));
    EXPECT_NE(DeviceID::hash(QStringLiteral("abcdef"), {}), DeviceID::hash(QStringLiteral("ABCDEF"), {}));
    // SHA-256 of "tovik-device-v1:abc".
    EXPECT_EQ(DeviceID::hash(QStringLiteral("abc"), {}),
              QString::fromLatin1(QCryptographicHash::hash("tovik-device-v1:abc", QCryptographicHash::Sha256).toHex()));
}

TEST(ServerSession, FreshCredentialsAndTheKeysEnginesSend)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    const auto expiringIn = [&](int seconds) {
        return ServerCredentials{QStringLiteral("sk-hosted"), QStringLiteral("pass"), clock.now().addSecs(seconds)};
    };
    ServerSession::set(expiringIn(60));
    EXPECT_FALSE(ServerSession::current());
    ServerSession::set(expiringIn(61));
    EXPECT_EQ(ServerSession::current(), expiringIn(61));
    const auto copy = ServerSession::current();
    ServerSession::set(std::nullopt);
    EXPECT_TRUE(copy);
    EXPECT_FALSE(ServerSession::current());

    ServerCredentials admin = expiringIn(100);
    admin.isAdmin = true;
    EXPECT_NE(admin, expiringIn(100));

    // The hosted key wins while fresh; then the user's own key serves, signed in or not.
    test::EnvGuard own("OPENAI_API_KEY", QByteArray("sk-own-0123456789abcdef"));
    ServerSession::set(expiringIn(3600));
    EXPECT_EQ(ProviderAuth::openAIRealtimeKey(), QStringLiteral("sk-hosted"));
    clock.advance(3600);
    ServerSession::setSignedIn(true);
    EXPECT_EQ(ProviderAuth::openAIRealtimeKey(), QStringLiteral("sk-own-0123456789abcdef"));
    ServerSession::set(expiringIn(3600));
    EXPECT_EQ(ProviderAuth::openAIRealtimeKey(), QStringLiteral("sk-hosted"));
    ServerSession::set(std::nullopt);
    ServerSession::setSignedIn(false);
    {
        test::EnvGuard none("OPENAI_API_KEY", std::nullopt);
        try {
            ProviderAuth::openAIRealtimeKey();
            ADD_FAILURE();
        } catch (const STTError& error) {
            EXPECT_EQ(error.description(), QStringLiteral("Missing API key for OpenAI"));
        }
    }
}

TEST(BackendURL, HttpsOnlyExceptForThisMachine)
{
    TovikSettings::withDefaults([] {
        struct Case {
            const char* stored;
            bool kept;
        };
        const Case cases[] = {
            {"https://backend.example.test/p", true},
            {"http://127.0.0.1:9/p", true},
            {"http://localhost:9/", true},
            {"http://backend.example.test/p", false},
            {"ftp://backend.example.test/", false},
            {"wss://backend.example.test/", false},
        };
        for (const Case& c : cases) {
            TovikSettings::defaults().setString(ServerSession::baseURLKey, QString::fromUtf8(c.stored));
            EXPECT_EQ(ServerSession::baseURL() == QUrl(QString::fromUtf8(c.stored)), c.kept) << c.stored;
        }
    });
    EXPECT_EQ(ServerSession::publishableKey().size(), 46);
    EXPECT_TRUE(ServerSession::publishableKey().startsWith(QStringLiteral("sb_publishable_")));
}

} // namespace
} // namespace tovik
