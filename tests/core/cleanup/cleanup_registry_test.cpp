#include "core/cleanup/anthropic_cleanup.h"
#include "core/cleanup/cleanup_registry.h"
#include "core/cleanup/openai_cleanup.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tovik {
namespace {

TEST(CleanupRegistry, IdsMakeProviders)
{
    struct Row {
        QString id;
        QString model;
        std::optional<QString> effort;
        std::optional<QString> tier;
    };
    const Row openai[] = {
        {u"openai/gpt-6-luna+fast"_s, u"gpt-6-luna"_s, u"none"_s, u"fast"_s},
        {u"openai/gpt-4.1-mini"_s, u"gpt-4.1-mini"_s, std::nullopt, std::nullopt},
        {u"openai/gpt-6-luna+flex+beta"_s, u"gpt-6-luna"_s, u"none"_s, u"flex+beta"_s},
        {u"openai/org/model"_s, u"org/model"_s, u"none"_s, std::nullopt},
    };
    for (const auto& row : openai) {
        const auto provider = std::dynamic_pointer_cast<const OpenAICleanup>(Providers::cleanup(row.id));
        ASSERT_TRUE(provider) << row.id.toStdString();
        EXPECT_EQ(provider->model(), row.model);
        EXPECT_EQ(provider->reasoningEffort(), row.effort);
        EXPECT_EQ(provider->serviceTier(), row.tier);
        EXPECT_EQ(provider->id(), row.id);
        EXPECT_EQ(provider->provider(), u"openai"_s);
        EXPECT_TRUE(provider->warmURL()->toString().endsWith(u"/v1/responses"_s));
    }

    const auto claude = std::dynamic_pointer_cast<const AnthropicCleanup>(Providers::cleanup(u"anthropic/claude+x"_s));
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->model(), u"claude+x"_s);

    for (const QString& id : {u"none"_s, u"openai"_s, u"openai/"_s, u"/x"_s, u"OpenAI/gpt-4.1"_s, u"google/gemini"_s,
                              u"openai/++"_s})
        EXPECT_EQ(Providers::cleanup(id), nullptr) << id.toStdString();
}

TEST(CleanupRegistry, ChoicesInOrderWithTheDefaultFirst)
{
    const auto& choices = Providers::cleanupChoices();
    ASSERT_EQ(choices.size(), 7);
    EXPECT_EQ(choices.first().id, Providers::defaultCleanup);
    EXPECT_EQ(choices.first().name, u"OpenAI GPT-6 Luna, Fast mode"_s);
    EXPECT_EQ(choices.last(), (Providers::CleanupChoice{u"none"_s, u"No cleanup (raw transcript)"_s}));
    for (const auto& choice : choices)
        EXPECT_EQ(Providers::cleanup(choice.id) == nullptr, choice.id == u"none"_s) << choice.id.toStdString();
}

} // namespace
} // namespace tovik
