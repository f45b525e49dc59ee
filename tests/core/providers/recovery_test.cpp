#include <gtest/gtest.h>

#include <QFile>
#include <mutex>

#include "core/log/log.h"
#include "core/providers/pill_note_network.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_recovery.h"
#include "core/providers/stt_registry.h"
#include "support/test_support.h"

using namespace tovik;

namespace {

// An engine that records the audio it is given and answers as told.
struct Script {
    std::mutex mutex;
    QList<int> sent; // chunk sizes, in order
    bool finished = false;
    bool cancelled = false;
    std::optional<STTError> failure;
};

class ScriptedStream final : public STTStream {
public:
    explicit ScriptedStream(std::shared_ptr<Script> script)
        : m_script(std::move(script))
    {
    }
    void send(const QByteArray& pcm) override
    {
        std::lock_guard lock(m_script->mutex);
        m_script->sent.append(int(pcm.size()));
    }
    Transcript finish() override
    {
        std::lock_guard lock(m_script->mutex);
        m_script->finished = true;
        if (m_script->failure)
            throw *m_script->failure;
        return {QStringLiteral("streamed"), {}, {}, QStringLiteral("fake"), QStringLiteral("m"), STTMode::streaming};
    }
    void cancel() override { m_script->cancelled = true; }

private:
    std::shared_ptr<Script> m_script;
};

class ScriptedEngine final : public STTProvider {
public:
    ScriptedEngine(QString id, bool streams, bool batches, std::shared_ptr<Script> script)
        : m_id(std::move(id))
        , m_streams(streams)
        , m_batches(batches)
        , m_script(std::move(script))
    {
    }
    QString id() const override { return m_id; }
    QString displayName() const override { return m_id; }
    bool supportsStreaming() const override { return m_streams; }
    bool supportsBatch() const override { return m_batches; }
    std::shared_ptr<STTStream> openStream(const STTOptions&) const override
    {
        return std::make_shared<ScriptedStream>(m_script);
    }
    Transcript transcribe(const QByteArray& pcm, const STTOptions&) const override
    {
        std::lock_guard lock(m_script->mutex);
        m_script->sent.append(int(pcm.size()));
        if (m_script->failure)
            throw *m_script->failure;
        return {QStringLiteral("batched"), {}, {}, QStringLiteral("fake"), QStringLiteral("m"), STTMode::batch};
    }

private:
    QString m_id;
    bool m_streams;
    bool m_batches;
    std::shared_ptr<Script> m_script;
};

std::shared_ptr<Script> registerScripted(const QString& id, bool streams, bool batches)
{
    auto script = std::make_shared<Script>();
    Providers::registerSTT(id, id, [=] { return std::make_shared<ScriptedEngine>(id, streams, batches, script); });
    return script;
}

QByteArray logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const STTOptions options{{QStringLiteral("Acme")}, {QStringLiteral("en"), QStringLiteral("es")}, 16000};

} // namespace

TEST(Recovery, NoEngineMeansNoTranscriptNoErrorAndNoLog)
{
    Providers::detail::resetSTT();
    registerScripted(QStringLiteral("fake/neither"), false, false);
    const auto before = logText();
    for (const auto& id : {std::optional<QString>(), std::optional(QStringLiteral("fake/unknown")),
                           std::optional(QStringLiteral("fake/neither"))}) {
        EXPECT_TRUE(STTRecovery::engines(id).isEmpty());
        const auto outcome = STTRecovery::transcribe(QByteArray(100, 'x'), id, options);
        EXPECT_FALSE(outcome.transcript);
        EXPECT_FALSE(outcome.error);
    }
    EXPECT_EQ(logText(), before);
}

TEST(Recovery, StreamsTheSavedAudioIn100MsPieces)
{
    Providers::detail::resetSTT();
    auto script = registerScripted(QStringLiteral("fake/both"), true, true);
    const auto outcome = STTRecovery::transcribe(QByteArray(9000, 'x'), QStringLiteral("fake/both"), options);
    ASSERT_TRUE(outcome.transcript);
    EXPECT_EQ(outcome.transcript->text, QStringLiteral("streamed"));
    EXPECT_EQ(script->sent, (QList<int>{3200, 3200, 2600}));
    EXPECT_TRUE(script->finished);
    EXPECT_FALSE(script->cancelled);
    EXPECT_TRUE(logText().contains("INFO Recovered with fake/both on the saved audio"));

    auto silent = registerScripted(QStringLiteral("fake/stream"), true, false);
    EXPECT_TRUE(STTRecovery::transcribe({}, QStringLiteral("fake/stream"), options).transcript);
    EXPECT_TRUE(silent->sent.isEmpty());
    EXPECT_TRUE(silent->finished);
}

TEST(Recovery, BatchEnginesAndFailures)
{
    Providers::detail::resetSTT();
    auto batch = registerScripted(QStringLiteral("fake/batch"), false, true);
    const auto before = logText();
    const auto outcome = STTRecovery::transcribe(QByteArray(9000, 'x'), QStringLiteral("fake/batch"), options);
    ASSERT_TRUE(outcome.transcript);
    EXPECT_EQ(outcome.transcript->text, QStringLiteral("batched"));
    EXPECT_EQ(batch->sent, QList<int>{9000});
    EXPECT_EQ(logText(), before);

    auto failing = registerScripted(QStringLiteral("fake/failing"), true, true);
    failing->failure = STTError::timeout();
    const auto failed = STTRecovery::transcribe(QByteArray(10, 'x'), QStringLiteral("fake/failing"), options);
    EXPECT_FALSE(failed.transcript);
    EXPECT_EQ(failed.errorText(), QStringLiteral("Timed out"));
    EXPECT_TRUE(logText().contains("ERROR Recovery with fake/failing failed: Timed out"));
}

TEST(Recovery, OfflineEngineOnlyAfterANetworkFailure)
{
    const auto network = std::optional(QStringLiteral("Connection closed: Deepgram: code -1; Connection refused"));
    EXPECT_EQ(STTRecovery::offlineEngineID(QStringLiteral("apple/speech"), network), std::nullopt);
    EXPECT_EQ(STTRecovery::offlineEngineID(QStringLiteral("deepgram/nova-3-multi"), network),
              QStringLiteral("apple/speech"));
    EXPECT_EQ(STTRecovery::offlineEngineID(std::nullopt, network), QStringLiteral("apple/speech"));
    for (const auto& id : {std::optional<QString>(), std::optional(QStringLiteral("deepgram/nova-3-multi"))}) {
        EXPECT_EQ(STTRecovery::offlineEngineID(id, QStringLiteral("HTTP 401: timed out")), std::nullopt);
        EXPECT_EQ(STTRecovery::offlineEngineID(id, std::nullopt), std::nullopt);
    }
}

TEST(PillNoteNetwork, ClassifiesErrorTexts)
{
    const char* network[] = {
        "The request timed out.", "Error Domain=NSURLErrorDomain Code=-1009", "Connection closed: Deepgram: code 1011",
        "The Internet connection appears to be offline.", "failed (code=-1004)", "lost (-1005)",
        "Could not resolve host: api.deepgram.com", "Failed to connect to 127.0.0.1 port 9: Connection refused",
        "Timeout was reached", "Recv failure: Connection reset by peer", "Network is unreachable",
    };
    for (const char* text : network)
        EXPECT_TRUE(PillNote::isNetwork(QString::fromUtf8(text))) << text;
    const char* other[] = {
        "HTTP 504: gateway timed out", "Missing API key for Deepgram", "Protocol error: finish() called twice",
        "code=-1002", "Cancelled",
    };
    for (const char* text : other)
        EXPECT_FALSE(PillNote::isNetwork(QString::fromUtf8(text))) << text;
}

TEST(Recovery, OnDeviceAtThePressOnlyWhenTheEngineCannotBeReached)
{
    const QString cloud = QStringLiteral("deepgram/nova-3");
    const std::optional<QUrl> remote = QUrl(QStringLiteral("https://api.example.com/v1"));
    const std::optional<QUrl> local = QUrl(QStringLiteral("http://127.0.0.1:8080/v1"));
    struct Case {
        const char* name;
        QString engine;
        STTRecovery::PressReach reach;
        bool onDevice;
    };
    const Case cases[] = {
        {"routed: the chosen engine is tried", cloud, {true, remote, true}, false},
        {"no route, remote host", cloud, {false, remote, true}, true},
        {"no route, host not named", cloud, {false, std::nullopt, true}, true},
        {"no route, but the engine is on this computer", cloud, {false, local, true}, false},
        {"no route, no on-device engine to take it", cloud, {false, remote, false}, false},
        {"the on-device engine is the chosen one", Providers::localSTT, {false, remote, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = STTRecovery::offlineAtPress(c.engine, c.reach);
        EXPECT_EQ(chosen.has_value(), c.onDevice);
        if (chosen) {
            EXPECT_EQ(*chosen, Providers::localSTT);
        }
    }
}
