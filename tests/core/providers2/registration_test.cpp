#include <gtest/gtest.h>

#include "core/providers/assemblyai_provider.h"
#include "core/providers/elevenlabs_provider.h"
#include "core/providers/openai_transcribe_provider.h"
#include "core/providers/provider_registry.h"
#include "core/providers/stt_registry.h"
#include "support/test_support.h"

using namespace tovik;
using namespace Qt::StringLiterals;

namespace {

template <class T>
std::shared_ptr<const T> registered(const QString& id)
{
    ProviderRegistry::registerAll();
    auto engine = std::dynamic_pointer_cast<const T>(Providers::stt(id));
    EXPECT_TRUE(engine) << id.toStdString();
    return engine;
}

} // namespace

TEST(EngineRegistration, AssemblyAIAndElevenLabs)
{
    const auto pro = registered<AssemblyAIProvider>(u"assemblyai/universal-3-pro"_s);
    ASSERT_TRUE(pro);
    EXPECT_EQ(pro->id(), u"assemblyai/universal-3-6-pro+universal-3-5-pro"_s);
    EXPECT_EQ(pro->displayName(), u"AssemblyAI universal-3-6-pro / universal-3-5-pro"_s);
    EXPECT_EQ(pro->finishTimeout(), 6.0);
    EXPECT_EQ(pro->batchTimeout(), 180.0);
    const auto multilingual = registered<AssemblyAIProvider>(u"assemblyai/universal-streaming-multilingual"_s);
    ASSERT_TRUE(multilingual);
    EXPECT_EQ(multilingual->streamingModel(), u"universal-streaming-multilingual"_s);
    EXPECT_EQ(multilingual->batchModel(), u"universal-3-5-pro"_s);
    EXPECT_EQ(AssemblyAIProvider(u"m"_s, u"m"_s, 6, 180).id(), u"assemblyai/m"_s);

    const auto scribe = registered<ElevenLabsProvider>(u"elevenlabs/scribe_v2"_s);
    ASSERT_TRUE(scribe);
    EXPECT_EQ(scribe->id(), u"elevenlabs/scribe_v2"_s);
}

TEST(EngineRegistration, OpenAIEnginesAndTheCommitTuning)
{
    using Mode = OpenAITranscribeProvider::StreamingMode;
    {
        test::EnvGuard tuning("TOVIK_OAI_COMMIT", QByteArray("12,0.5"));
        const auto live = registered<OpenAITranscribeProvider>(u"openai/gpt-transcribe"_s);
        ASSERT_TRUE(live);
        EXPECT_EQ(live->streamingMode(), Mode::realtimeSession);
        EXPECT_EQ(live->commitMinSegment(), 12.0);
        EXPECT_EQ(live->commitMinQuiet(), 0.5);
        const auto batch = registered<OpenAITranscribeProvider>(u"openai/gpt-4o-transcribe"_s);
        ASSERT_TRUE(batch);
        EXPECT_EQ(batch->streamingMode(), Mode::bufferedBatch);
        EXPECT_EQ(batch->commitMinSegment(), 20.0);
    }
    const auto live = registered<OpenAITranscribeProvider>(u"openai/gpt-transcribe"_s);
    EXPECT_EQ(live->commitMinSegment(), 20.0);
    EXPECT_EQ(live->commitMinQuiet(), 0.2);
    const auto mini = registered<OpenAITranscribeProvider>(u"openai/gpt-4o-mini-transcribe"_s);
    ASSERT_TRUE(mini);
    EXPECT_EQ(mini->id(), u"openai/gpt-4o-mini-transcribe"_s);
    EXPECT_EQ(mini->displayName(), u"OpenAI gpt-4o-mini-transcribe"_s);
}
