#pragma once

#include "core/account/backend_url.h"
#include "core/cleanup/model_endpoints.h"
#include "core/settings/tovik_settings.h"

#include "fakes/fake_http_server.h"
#include "fakes/fake_model_endpoints.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace tovik::test {

inline const QByteArray openAIKey = "sk-test-openai-0123456789";
inline const QByteArray anthropicKey = "sk-ant-test-0123456789";

// A local server standing in for OpenAI, Anthropic and the hosted backend at once, with the
// endpoints of the settings pointed at it and both vendor keys set.
class ModelServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString base = server.url(QStringLiteral("/")).toString();
        for (const QString& key : {ModelEndpoints::openAIBaseURLKey, ModelEndpoints::anthropicBaseURLKey,
                                   ServerSession::baseURLKey})
            TovikSettings::defaults().setString(key, base);
    }

    void TearDown() override
    {
        for (const QString& key : {ModelEndpoints::openAIBaseURLKey, ModelEndpoints::anthropicBaseURLKey,
                                   ServerSession::baseURLKey})
            TovikSettings::defaults().remove(key);
    }

    fakes::FakeHttpServer server;
    EnvGuard openAI{"OPENAI_API_KEY", openAIKey};
    EnvGuard anthropic{"ANTHROPIC_API_KEY", anthropicKey};
};

} // namespace tovik::test
