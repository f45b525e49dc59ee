#include <gtest/gtest.h>

#include "core/audio/pcm.h"
#include "core/concurrency/virtual_clock.h"
#include "core/providers/assemblyai_provider.h"
#include "core/providers/speech_hosts.h"
#include "engine_test_support.h"
#include "fakes/fake_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <atomic>

using namespace tovik;
using namespace tovik::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray completed =
    R"({"id":"t-1","status":"completed","text":"Hi there.","speech_model_used":"universal-3-5-pro",)"
    R"("language_code":"en","words":[{"text":"Hi","start":0,"end":200},{"text":"there.","start":250,"end":600}]})";

class AssemblyAIBatchTest : public ::testing::Test {
protected:
    AssemblyAIBatchTest()
        : key("ASSEMBLYAI_API_KEY", QByteArray(assemblyAIKey))
        , host(SpeechHosts::assemblyAIKey, server.url())
        , scoped(clock)
    {
        server.on("POST", u"/v2/upload"_s, fakes::Reply::json(R"({"upload_url":"https://cdn.example/u/1"})"));
    }

    // Answers the polls with the given statuses in turn, then "completed".
    void pollAnswers(QStringList statuses)
    {
        auto count = std::make_shared<std::atomic<int>>(0);
        server.on("GET", u"/v2/transcript/t-1"_s, [statuses, count](const fakes::RecordedRequest&) {
            const int n = (*count)++;
            if (n < statuses.size())
                return fakes::Reply::json(R"({"id":"t-1","status":")" + statuses[n].toUtf8() + R"("})");
            return fakes::Reply::json(completed);
        });
    }

    Task<Transcript> transcribe(const QByteArray& pcm = tone(3200), QStringList languages = {u"en"_s, u"de"_s})
    {
        auto provider =
            std::make_shared<AssemblyAIProvider>(u"universal-3-6-pro"_s, u"universal-3-5-pro"_s, 6.0, 180.0);
        return transcribing(provider, pcm, STTOptions{{u"Kubernetes"_s}, std::move(languages), 16000});
    }

    QList<fakes::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<fakes::RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    fakes::FakeHttpServer server;
    EnvGuard key;
    HostGuard host;
    VirtualClock clock;
    ScopedClock scoped;
};

} // namespace

TEST_F(AssemblyAIBatchTest, UploadsCreatesAndPollsInVirtualTime)
{
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(R"({"id":"t-1","status":"queued"})"));
    pollAnswers({u"processing"_s});
    const QByteArray pcm = tone(3200);
    const auto task = transcribe(pcm);

    ASSERT_TRUE(server.waitForRequests(2));
    const double start = clock.uptime();
    advanceWhenScheduled(clock, 0.25);
    ASSERT_TRUE(server.waitForRequests(3));
    advanceWhenScheduled(clock, 0.375);
    ASSERT_TRUE(server.waitForRequests(4));
    ASSERT_TRUE(waitDone(task));
    const Transcript transcript = task.await();
    EXPECT_DOUBLE_EQ(clock.uptime() - start, 0.625);
    EXPECT_EQ(transcript.text, u"Hi there."_s);
    EXPECT_EQ(transcript.mode, STTMode::batch);
    EXPECT_EQ(transcript.words[1].punctuated, u"there."_s);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    EXPECT_EQ(requests[0].path, u"/v2/upload"_s);
    EXPECT_EQ(requests[0].header("authorization"), QByteArray(assemblyAIKey));
    EXPECT_EQ(requests[0].header("content-type"), QByteArray("application/octet-stream"));
    EXPECT_EQ(requests[0].body, PCM::wav(pcm, 16000));

    EXPECT_EQ(requests[1].path, u"/v2/transcript"_s);
    EXPECT_EQ(requests[1].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(requests[1].body,
              QByteArray(R"({"audio_url":"https://cdn.example/u/1","disfluencies":true,"format_text":true,)"
                         R"("keyterms_prompt":["Kubernetes"],"language_codes":["en","de"],"punctuate":true,)"
                         R"("speech_models":["universal-3-5-pro"]})"));
    for (int i : {2, 3}) {
        EXPECT_EQ(requests[i].method, QByteArray("GET"));
        EXPECT_EQ(requests[i].path, u"/v2/transcript/t-1"_s);
        EXPECT_EQ(requests[i].header("authorization"), QByteArray(assemblyAIKey));
    }
}

TEST_F(AssemblyAIBatchTest, AFinishedCreationIsReadAtOnce)
{
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(completed));
    EXPECT_EQ(transcribe().await().text, u"Hi there."_s);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(AssemblyAIBatchTest, FailedTranscripts)
{
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(R"({"id":"t-1","status":"processing"})"));
    server.on("GET", u"/v2/transcript/t-1"_s, fakes::Reply::json(R"({"id":"t-1","status":"error"})"));
    const auto task = transcribe();
    ASSERT_TRUE(server.waitForRequests(2));
    advanceWhenScheduled(clock, 0.25);
    const auto error = errorOf(task);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), u"AssemblyAI transcript t-1 failed: unknown error"_s);

    server.on("POST", u"/v2/transcript"_s,
              fakes::Reply::json(R"({"id":"t-2","status":"error","error":"audio too short"})"));
    const auto failedAtOnce = errorOf(transcribe());
    ASSERT_TRUE(failedAtOnce);
    EXPECT_EQ(failedAtOnce->text(), u"AssemblyAI transcript t-2 failed: audio too short"_s);
}

TEST_F(AssemblyAIBatchTest, AServiceThatNeverFinishesTimesOut)
{
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(R"({"id":"t-1","status":"queued"})"));
    server.on("GET", u"/v2/transcript/t-1"_s, fakes::Reply::json(R"({"id":"t-1","status":"processing"})"));
    const auto task = transcribe();
    ASSERT_TRUE(server.waitForRequests(2));
    const double start = clock.uptime();
    double pause = 0.25;
    for (;;) {
        ASSERT_TRUE(waitUntil([&] { return task.isDone() || clock.pendingTimers() > 0; }));
        if (task.isDone())
            break;
        clock.advance(pause);
        pause = std::min(pause * 1.5, 2.0);
    }
    const auto error = errorOf(task);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::timeout);
    EXPECT_GT(clock.uptime() - start, 180.0);
    EXPECT_LT(clock.uptime() - start, 182.0);
}

TEST_F(AssemblyAIBatchTest, HttpErrorsUnreadableRepliesAndOddIDs)
{
    server.on("POST", u"/v2/upload"_s, fakes::Reply::json(R"({"error":"Invalid API key"})", 401));
    const auto refused = errorOf(transcribe());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), STTError::Kind::http);
    EXPECT_EQ(refused->status(), 401);
    EXPECT_EQ(refused->text(), u"{\"error\":\"Invalid API key\"}"_s);
    EXPECT_EQ(server.requestCount(), 1);

    server.on("POST", u"/v2/upload"_s, fakes::Reply::json(R"({"url":"x"})"));
    const auto unreadable = errorOf(transcribe());
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->text().startsWith(u"AssemblyAI: unparseable upload response ("_s));

    server.on("POST", u"/v2/upload"_s, fakes::Reply::json(R"({"upload_url":"https://cdn.example/u/1"})"));
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(R"({"id":"../../v2/upload","status":"queued"})"));
    server.clearRecords();
    const auto odd = errorOf(transcribe());
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->kind(), STTError::Kind::protocolError);
    EXPECT_EQ(server.requestCount(), 2) << "the odd id never reaches a request";
}

TEST_F(AssemblyAIBatchTest, CancellingDuringAWaitEndsAtOnce)
{
    server.on("POST", u"/v2/transcript"_s, fakes::Reply::json(R"({"id":"t-1","status":"queued"})"));
    const auto task = transcribe();
    ASSERT_TRUE(clock.waitForTimers(1));
    task.cancel();
    const auto error = errorOf(task);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::cancelled);
}

TEST_F(AssemblyAIBatchTest, NoKeyNoRequest)
{
    EnvGuard noKey("ASSEMBLYAI_API_KEY", std::nullopt);
    const auto error = errorOf(transcribe());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), STTError::Kind::missingAPIKey);
    EXPECT_EQ(server.requestCount(), 0);
}
