#include <gtest/gtest.h>

#include "core/concurrency/virtual_clock.h"
#include "core/providers/apple_speech_provider.h"
#include "core/providers/provider_registry.h"
#include "core/providers/server_session.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "support/test_support.h"

using namespace tovik;

TEST(Registry, RegistrationOrderReplacementAndLookup)
{
    Providers::detail::resetSTT();
    ProviderRegistry::detail::forgetRegistration(); // an earlier repetition registered
    EXPECT_TRUE(Providers::sttChoices().isEmpty());
    EXPECT_EQ(Providers::stt(QStringLiteral("apple/speech")), nullptr);

    ProviderRegistry::registerAll();
    const QList<Providers::STTChoice> expected{
        {QStringLiteral("deepgram/nova-3-multi"), QStringLiteral("Deepgram Nova-3 multilingual")},
        {QStringLiteral("assemblyai/universal-3-pro"), QStringLiteral("AssemblyAI Universal-3 Pro")},
        {QStringLiteral("assemblyai/universal-streaming-multilingual"),
         QStringLiteral("AssemblyAI Universal-Streaming multilingual")},
        {QStringLiteral("elevenlabs/scribe_v2"), QStringLiteral("ElevenLabs Scribe v2")},
        {QStringLiteral("openai/gpt-transcribe"), QStringLiteral("OpenAI gpt-transcribe")},
        {QStringLiteral("openai/gpt-4o-transcribe"), QStringLiteral("OpenAI gpt-4o-transcribe (batch)")},
        {QStringLiteral("openai/gpt-4o-mini-transcribe"), QStringLiteral("OpenAI gpt-4o-mini-transcribe (batch)")},
        {QStringLiteral("apple/speech"), QStringLiteral("On-device speech")},
    };
    EXPECT_EQ(Providers::sttChoices(), expected);
    ProviderRegistry::registerAll();
    EXPECT_EQ(Providers::sttChoices(), expected);

    const auto deepgram = Providers::stt(QStringLiteral("deepgram/nova-3-multi"));
    ASSERT_TRUE(deepgram);
    EXPECT_EQ(deepgram->id(), QStringLiteral("deepgram/nova-3-multi"));
    EXPECT_NE(Providers::stt(QStringLiteral("deepgram/nova-3-multi")), deepgram); // a new engine every time

    Providers::registerSTT(QStringLiteral("deepgram/nova-3-multi"), QStringLiteral("Again"), [] { return nullptr; });
    const auto choices = Providers::sttChoices();
    EXPECT_EQ(choices.size(), 8);
    EXPECT_EQ(choices.last(), (Providers::STTChoice{QStringLiteral("deepgram/nova-3-multi"), QStringLiteral("Again")}));
    EXPECT_EQ(choices.first().id, QStringLiteral("assemblyai/universal-3-pro"));
}

TEST(Registry, OnDeviceLocaleAndCommitTuning)
{
    using test::EnvGuard;
    TovikSettings::setLocalLanguage(QStringLiteral("fr-FR"));
    {
        EnvGuard locale("TOVIK_APPLE_LOCALE", QByteArray("de-DE"));
        EXPECT_EQ(ProviderRegistry::onDeviceLocale(), QStringLiteral("de-DE"));
    }
    {
        EnvGuard locale("TOVIK_APPLE_LOCALE", QByteArray(""));
        EXPECT_EQ(ProviderRegistry::onDeviceLocale(), QString());
    }
    EnvGuard noLocale("TOVIK_APPLE_LOCALE", std::nullopt);
    EXPECT_EQ(ProviderRegistry::onDeviceLocale(), QStringLiteral("fr-FR"));
    // The factory reads it anew for every engine it builds.
    Providers::detail::resetSTT();
    ProviderRegistry::detail::forgetRegistration();
    ProviderRegistry::registerAll();
    const auto onDevice = std::dynamic_pointer_cast<const AppleSpeechProvider>(Providers::stt(QStringLiteral("apple/speech")));
    ASSERT_TRUE(onDevice);
    EXPECT_EQ(onDevice->localeID(), QStringLiteral("fr-FR"));
    TovikSettings::setLocalLanguage(std::nullopt);
    EXPECT_EQ(ProviderRegistry::onDeviceLocale(), std::nullopt);

    const std::pair<const char*, std::pair<double, double>> cases[] = {
        {"30,0.5", {30, 0.5}}, {"30", {20, 0.2}}, {"30,0.5,1", {20, 0.2}},
        {"abc,25,0.3", {25, 0.3}}, {" 30,0.5", {20, 0.2}}, {"", {20, 0.2}},
    };
    for (const auto& [value, expected] : cases) {
        EnvGuard commit("TOVIK_OAI_COMMIT", QByteArray(value));
        EXPECT_EQ(ProviderRegistry::openAICommitTuning(), expected) << value;
    }
}

TEST(Registry, ActiveEngineRule)
{
    using test::EnvGuard;
    VirtualClock clock;
    ScopedClock scoped(clock);
    const QString ownKey(40, u'k');
    const auto credentials = [&](int secondsLeft) {
        return ServerCredentials{QStringLiteral("sk-server"), QStringLiteral("pass"),
                                 clock.now().addSecs(secondsLeft), false};
    };
    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::optional<int> secondsLeft; // backend credentials
        bool signedIn;
        bool ownOpenAIKey;
        QString expected;
    };
    const QString dg = QStringLiteral("deepgram/nova-3-multi");
    const Case cases[] = {
        {"nothing at all", std::nullopt, std::nullopt, false, false, QStringLiteral("apple/speech")},
        {"own OpenAI key", std::nullopt, std::nullopt, false, true, QStringLiteral("openai/gpt-transcribe")},
        {"own key keeps any chosen engine", dg, std::nullopt, false, true, dg},
        {"fresh credentials", dg, 61, true, false, dg},
        {"credentials expiring in 60 s", dg, 60, true, false, QStringLiteral("apple/speech")},
        {"signed in with stale credentials and own key", dg, 30, true, true, QStringLiteral("apple/speech")},
        {"unknown stored id passes through", QStringLiteral("x/unregistered"), 120, true, false,
         QStringLiteral("x/unregistered")},
    };
    for (const auto& c : cases) {
        TovikSettings::setSttProviderID(c.stored);
        ServerSession::set(c.secondsLeft ? std::optional(credentials(*c.secondsLeft)) : std::nullopt);
        ServerSession::setSignedIn(c.signedIn);
        EnvGuard key("OPENAI_API_KEY", c.ownOpenAIKey ? std::optional(ownKey.toUtf8()) : std::nullopt);
        EXPECT_EQ(Providers::activeSTT(), c.expected) << c.name;
    }
    ServerSession::set(std::nullopt);
    ServerSession::setSignedIn(false);
    TovikSettings::setSttProviderID(std::nullopt);
}

TEST(ProviderAuthTest, DeepgramTokenAndOpenAIKey)
{
    using test::EnvGuard;
    ServerSession::set(std::nullopt);
    {
        EnvGuard none("DEEPGRAM_API_KEY", std::nullopt);
        EXPECT_THROW(ProviderAuth::deepgram(), STTError);
    }
    EnvGuard deepgram("DEEPGRAM_API_KEY", QByteArray(20, 'd'));
    EXPECT_EQ(ProviderAuth::deepgram(), QStringLiteral("Token ") + QString(20, u'd'));

    EnvGuard openai("OPENAI_API_KEY", std::nullopt);
    try {
        ProviderAuth::openAIRealtimeKey();
        ADD_FAILURE() << "no key expected";
    } catch (const STTError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Missing API key for OpenAI"));
    }
    ServerSession::set(ServerCredentials{QStringLiteral("sk-server"), {}, QDateTime::currentDateTimeUtc().addSecs(600)});
    EXPECT_EQ(ProviderAuth::openAIRealtimeKey(), QStringLiteral("sk-server"));
    ServerSession::set(std::nullopt);
}
