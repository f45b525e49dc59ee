// The warm-up at key-down opens a connection only to a host the dictation will use: a
// cleanup model without its key is never asked (the local rules clean up), so its host is
// left alone and no TLS is set up for it.
#include "controller_fixture.h"

#include "core/cleanup/model_endpoints.h"
#include "core/net/warmup.h"
#include "core/pipeline/retry_queue.h"

#include "fakes/fake_http_server.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

int headRequests(const fakes::FakeHttpServer& server)
{
    int count = 0;
    for (const auto& request : server.requests())
        count += request.method == "HEAD" ? 1 : 0;
    return count;
}

TEST(CleanupWarmup, OnlyACleanupModelThatWillBeAskedIsWarmed)
{
    const struct {
        const char* name;
        std::optional<QByteArray> key;
        int warmUps;
    } cases[] = {
        {"no key: nothing is warmed", std::nullopt, 0},
        {"a key: its host is warmed at the press", QByteArrayLiteral("sk-test-0123456789abcdef"), 1},
    };
    for (const auto& c : cases) {
        Warmup::reset();
        EnvGuard openAIKey("OPENAI_API_KEY", c.key);
        fakes::FakeHttpServer models;
        ControllerFixture f([&](ControllerFixture&) {
            TovikSettings::setCleanupProviderID(QStringLiteral("openai/gpt-4.1-mini"));
            TovikSettings::defaults().setString(ModelEndpoints::openAIBaseURLKey, models.url(QStringLiteral("/")).toString());
        });
        f.dictate(speechLike());
        if (c.warmUps > 0)
            EXPECT_TRUE(waitUntil([&] { return headRequests(models) >= c.warmUps; })) << c.name;
        else
            EXPECT_FALSE(waitUntil([&] { return headRequests(models) > 0; }, std::chrono::milliseconds(500))) << c.name;
        EXPECT_EQ(headRequests(models), c.warmUps) << c.name;
        RetryQueue().removeAll(); // the failed cleanup's take, for the tests after this one
    }
    Warmup::reset();
}

} // namespace
} // namespace tovik::test
