#include "core/pipeline/retry_queue.h"

#include "core/pipeline/vad.h"

#include "core/audio/pcm.h"
#include "core/concurrency/virtual_clock.h"
#include "core/log/log.h"
#include "core/net/stt_error.h"
#include "core/providers/stt_registry.h"
#include "core/settings/tovik_settings.h"
#include "fakes/scripted_engine.h"
#include "support/test_support.h"
#include "core/text/text_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ctime>

namespace tovik {
namespace {

// An engine that answers from the test's script.
using fakes::ScriptedEngine;
using Script = ScriptedEngine::Script;

std::shared_ptr<ScriptedEngine> scriptedEngine(std::shared_ptr<Script> script)
{
    return std::make_shared<ScriptedEngine>(std::move(script),
                                            ScriptedEngine::Names{QStringLiteral("test/engine"), QStringLiteral("Test"),
                                                                  QStringLiteral("test"), QStringLiteral("engine")});
}

QByteArray speech()
{
    std::vector<float> samples(16000, 0.0f);
    for (std::size_t i = 3200; i < 12800; ++i)
        samples[i] = 0.3f * float(std::sin(double(i) * 0.06));
    return PCM::dataFromFloats(samples);
}

class RetryQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TovikSettings::defaults().removePersistentDomain();
        RetryQueue().removeAll();
        Providers::detail::resetSTT();
        Providers::registerSTT(QStringLiteral("test/engine"), QStringLiteral("Test"),
                               [s = script] { return scriptedEngine(s); });
        queue.clean = [this](const Cleaner::Input& input) {
            Cleaner::Result result;
            result.text = cleanedEmpty ? QString() : input.transcript.text + QStringLiteral(".");
            result.path = Cleaner::Path::fallback;
            std::lock_guard guard(lock);
            contexts.append(input.context);
            return result;
        };
        queue.onRecovered = [this](const QString& text) {
            std::lock_guard guard(lock);
            recovered.append(text);
        };
    }
    void TearDown() override
    {
        // A pass still under way calls into this fixture.
        idle();
        Providers::detail::resetSTT();
    }

    QString sidecar(const QString& audio) { return audio.chopped(4) + QStringLiteral(".json"); }
    RetryQueue::Pending read(const QString& audio)
    {
        QFile file(sidecar(audio));
        file.open(QIODevice::ReadOnly);
        return RetryQueue::pendingFromJson(file.readAll()).value_or(RetryQueue::Pending{});
    }
    void write(const QString& audio, const RetryQueue::Pending& pending)
    {
        QFile file(sidecar(audio));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(RetryQueue::toJson(pending)).toJson());
    }
    // Runs passes until the condition holds (a pass started during another one is
    // skipped), then lets the last pass asked for end.
    bool passUntil(const std::function<bool()>& done)
    {
        const bool reached = test::waitUntil([&] {
            if (done())
                return true;
            queue.retryAll();
            return false;
        });
        idle();
        return reached;
    }
    void idle() { ASSERT_TRUE(test::waitUntil([&] { return !queue.isRetrying(); })); }
    bool cleanedFor(qsizetype count)
    {
        std::lock_guard guard(lock);
        return contexts.size() >= count;
    }
    QString log()
    {
        Log::flush();
        QFile file(Log::fileURL());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    VirtualClock clock{1000, QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::UTC)};
    ScopedClock scoped{clock};
    std::shared_ptr<Script> script = std::make_shared<Script>(QStringLiteral("recovered words"));
    RetryQueue queue;
    std::mutex lock;
    QStringList recovered;
    QList<std::optional<AppContext>> contexts;
    std::atomic<bool> cleanedEmpty = false;
};

TEST_F(RetryQueueTest, EnqueueWritesTheAudioAndItsSidecar)
{
    const auto path = queue.enqueue(speech(), AppContext{QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), std::nullopt},
                                    QStringLiteral("test/engine"));
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith(QStringLiteral("/failed-audio/2025-03-04T09-15-02Z-failed.wav")));
    EXPECT_EQ(RetryQueue::files(), (QStringList{sidecar(*path), *path}));
    QFile file(sidecar(*path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(object.value(QStringLiteral("audioFile")).toString(), QStringLiteral("2025-03-04T09-15-02Z-failed.wav"));
    EXPECT_EQ(object.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2025-03-04T09:15:02Z"));
    EXPECT_EQ(object.value(QStringLiteral("attempts")).toInt(-1), 0);
    EXPECT_FALSE(object.contains(QStringLiteral("windowTitle")));
    EXPECT_FALSE(RetryQueue::pendingFromJson(R"({"audioFile":"a.wav","createdAt":"2025-03-04T09:15:02.5Z","attempts":0})"));
    EXPECT_FALSE(RetryQueue::pendingFromJson(R"({"audioFile":"a.wav","attempts":0})"));
}

TEST_F(RetryQueueTest, DatesAreUniversalTimeWhateverTheLocalZone)
{
    // 02:30 on that day does not exist in Berlin's local time (the clocks skip an hour).
    struct ZoneReset {
        ~ZoneReset() { tzset(); } // runs after the guard has put TZ back
    } reset;
    test::EnvGuard zone("TZ", QByteArrayLiteral("Europe/Berlin"));
    tzset();
    const auto pending =
        RetryQueue::pendingFromJson(R"({"audioFile":"a.wav","createdAt":"2025-03-30T02:30:00Z","attempts":3})");
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->createdAt, QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::UTC));

    // A dictation failing at that moment gets a sidecar that reads back.
    clock.advance(QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::UTC).secsTo(QDateTime(QDate(2025, 3, 30), QTime(2, 30), Qt::UTC)));
    const auto path = queue.enqueue(speech(), AppContext{}, QStringLiteral("test/engine"));
    ASSERT_TRUE(path);
    EXPECT_EQ(read(*path).createdAt, pending->createdAt);
    EXPECT_EQ(RetryQueue::toJson(read(*path)).value(QStringLiteral("createdAt")).toString(), QStringLiteral("2025-03-30T02:30:00Z"));
    queue.removeAll();
}

TEST_F(RetryQueueTest, AudioThatCannotBeWrittenGetsNoSidecar)
{
    // The audio's name leads to a device that is always full.
    const QString audio = QDir(RetryQueue::folder()).filePath(QStringLiteral("2025-03-04T09-15-02Z-failed.wav"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), audio));
    EXPECT_FALSE(queue.enqueue(QByteArray(200, '\0'), AppContext{}, QStringLiteral("test/engine"))); // short: buffered
    EXPECT_FALSE(queue.enqueue(speech(), AppContext{}, QStringLiteral("test/engine")));
    EXPECT_FALSE(QFile::exists(sidecar(audio)));
    QFile::remove(audio);
}

TEST_F(RetryQueueTest, FilesAreListedInNameOrderAndOnlyOursAreRemoved)
{
    const QDir dir(RetryQueue::folder());
    for (const char* name : {"b.txt", "a.wav", "a.json"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
    }
    EXPECT_EQ(RetryQueue::files(), (QStringList{dir.filePath(QStringLiteral("a.json")), dir.filePath(QStringLiteral("a.wav"))}));
    queue.removeAll();
    EXPECT_TRUE(RetryQueue::files().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));
    QFile::remove(dir.filePath(QStringLiteral("b.txt")));
}

TEST_F(RetryQueueTest, ARecoveredDictationReachesTheClipboardHookAndItsFilesGo)
{
    TovikSettings::setFixRules({FixRule{QStringLiteral("words"), QStringLiteral("text")}});
    const auto path = queue.enqueue(speech(), AppContext{QStringLiteral("org.example.Mail"), {}, {}}, QStringLiteral("test/engine"));
    queue.retryAll();
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard guard(lock);
        return !recovered.isEmpty();
    }));
    EXPECT_EQ(recovered, QStringList{QStringLiteral("recovered text.")});
    EXPECT_FALSE(QFile::exists(*path));
    EXPECT_FALSE(QFile::exists(sidecar(*path)));
    EXPECT_TRUE(test::waitUntil([&] { return log().contains(QStringLiteral("Failed dictation recovered after 0 attempt(s); its audio is deleted")); }));
}

TEST_F(RetryQueueTest, TheOnDeviceEngineRetriesTheWholeRecordingOthersTheCompactedOne)
{
    // Three seconds of quiet before the speech: cut for a cloud engine, kept for the
    // on-device one, which finds the speech itself.
    const QByteArray recording = QByteArray(3 * 32000, '\0') + speech();
    const auto onDevice = std::make_shared<Script>(QStringLiteral("on device words"));
    Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("On device"), [onDevice] {
        return std::make_shared<ScriptedEngine>(onDevice, ScriptedEngine::Names{QStringLiteral("apple/speech"),
                                                                                QStringLiteral("On device"),
                                                                                QStringLiteral("apple"), QStringLiteral("test")});
    });
    ASSERT_TRUE(queue.enqueue(recording, AppContext{}, QStringLiteral("apple/speech")));
    ASSERT_TRUE(passUntil([&] { return RetryQueue::files().isEmpty(); }));
    ASSERT_TRUE(queue.enqueue(recording, AppContext{}, QStringLiteral("test/engine")));
    ASSERT_TRUE(passUntil([&] { return RetryQueue::files().isEmpty(); }));

    std::scoped_lock guard(onDevice->lock, script->lock);
    EXPECT_EQ(onDevice->received, recording);
    EXPECT_EQ(script->received, VAD::compact(recording, 0.3, 1.5));
    EXPECT_LT(script->received.size(), recording.size() - 2 * 32000);
}

TEST_F(RetryQueueTest, FailuresAreCountedAndOldOrOverTriedDictationsGivenUp)
{
    {
        std::lock_guard guard(script->lock);
        script->error = STTError::timeout();
    }
    const auto path = queue.enqueue(speech(), AppContext{}, QStringLiteral("test/engine"));
    ASSERT_TRUE(passUntil([&] { return read(*path).attempts >= 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return log().contains(QStringLiteral("Retry 1 failed: Timed out")); }));

    // An empty cleaned text counts too, silently.
    {
        std::lock_guard guard(script->lock);
        script->error.reset();
    }
    cleanedEmpty = true;
    const int failed = read(*path).attempts;
    ASSERT_TRUE(passUntil([&] { return read(*path).attempts > failed; }));
    EXPECT_FALSE(log().contains(QStringLiteral("Retry ") + QString::number(failed + 1) + QStringLiteral(" failed")));

    RetryQueue::Pending pending = read(*path);
    pending.attempts = 19;
    write(*path, pending);
    const int calls = script->calls;
    ASSERT_TRUE(passUntil([&] { return !QFile::exists(*path); }));
    EXPECT_EQ(script->calls, calls + 1); // 19 is still tried, 20 given up untried
    EXPECT_TRUE(test::waitUntil([&] { return log().contains(QStringLiteral("Failed dictation gave up after 20 attempt(s); its audio is deleted")); }));

    // A day old: given up; a second younger: tried.
    const auto old = queue.enqueue(speech(), AppContext{}, QStringLiteral("test/engine"));
    clock.advance(86399);
    ASSERT_TRUE(passUntil([&] { return read(*old).attempts >= 1; }));
    clock.advance(1);
    ASSERT_TRUE(passUntil([&] { return !QFile::exists(*old); }));

    // Audio that is gone: given up with the stored count.
    const QString missing = QDir(RetryQueue::folder()).filePath(QStringLiteral("2025-03-05T09-15-02Z-failed.wav"));
    RetryQueue::Pending orphan;
    orphan.audioFile = QFileInfo(missing).fileName();
    orphan.createdAt = clock.now().toUTC();
    orphan.attempts = 4;
    write(missing, orphan);
    ASSERT_TRUE(passUntil([&] { return !QFile::exists(sidecar(missing)); }));
    EXPECT_TRUE(test::waitUntil([&] { return log().contains(QStringLiteral("Failed dictation gave up after 4 attempt(s); its audio is deleted")); }));
}

TEST_F(RetryQueueTest, TheTimerFiresAfterFifteenSecondsThenEveryThirtyAndNeverOverlapsAPass)
{
    std::mutex gate;
    std::unique_lock held(gate); // the engine waits here: a slow engine
    std::atomic<int> entered = 0;
    Providers::registerSTT(QStringLiteral("test/slow"), QStringLiteral("Slow"), [s = script, &gate, &entered] {
        struct Slow final : public STTProvider {
            std::shared_ptr<Script> script;
            std::mutex* gate;
            std::atomic<int>* entered;
            QString id() const override { return QStringLiteral("test/slow"); }
            QString displayName() const override { return QStringLiteral("Slow"); }
            bool supportsStreaming() const override { return false; }
            std::shared_ptr<STTStream> openStream(const STTOptions&) const override { throw STTError::cancelled(); }
            Transcript transcribe(const QByteArray&, const STTOptions&) const override
            {
                *entered += 1;
                std::lock_guard wait(*gate);
                Transcript t = Transcript::empty(QStringLiteral("test"), QStringLiteral("slow"), STTMode::batch);
                t.text = QStringLiteral("late words");
                return t;
            }
        };
        auto slow = std::make_shared<Slow>();
        slow->script = s;
        slow->gate = &gate;
        slow->entered = &entered;
        return slow;
    });
    const auto path = queue.enqueue(speech(), AppContext{}, QStringLiteral("test/slow"));
    queue.start();
    clock.advance(14.9);
    EXPECT_FALSE(test::waitUntil([&] { return entered > 0; }, std::chrono::milliseconds(300)));
    clock.advance(0.1);
    ASSERT_TRUE(test::waitUntil([&] { return entered == 1; }));
    // Two more fires while the engine is still busy start nothing.
    clock.advance(30);
    clock.advance(30);
    EXPECT_FALSE(test::waitUntil([&] { return entered > 1; }, std::chrono::milliseconds(300)));
    held.unlock();
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard guard(lock);
        return recovered == QStringList{QStringLiteral("late words.")};
    }));
    EXPECT_FALSE(QFile::exists(*path));
    EXPECT_EQ(entered, 1);
}

TEST_F(RetryQueueTest, ASidecarNamingAFileElsewhereIsSkippedAndLogged)
{
    const QString outside = QDir(test::testHome()).filePath(QStringLiteral("precious.wav"));
    QFile precious(outside);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    const QString audio = QDir(RetryQueue::folder()).filePath(QStringLiteral("2025-03-04T09-15-02Z-failed.wav"));
    RetryQueue::Pending pending;
    pending.audioFile = QStringLiteral("../../precious.wav");
    pending.createdAt = QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2), Qt::UTC);
    pending.attempts = 25; // would be given up, deleting the named file
    write(audio, pending);
    ASSERT_TRUE(passUntil([&] { return log().contains(QStringLiteral("names an audio file outside its folder")); }));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(sidecar(audio)));
    EXPECT_EQ(script->calls, 0);
    queue.removeAll();
}

TEST_F(RetryQueueTest, WithoutContextAwarenessTheCleanupGetsNoApplication)
{
    TovikSettings::setContextAwareness(false);
    queue.enqueue(speech(), AppContext{QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), {}}, std::nullopt);
    // No engine id in the sidecar: the engine active now is used (the scripted one is not
    // it, so this try fails and is counted).
    ASSERT_TRUE(passUntil([&] { return log().contains(QStringLiteral("Retry 1 failed: no engine")); }));
    EXPECT_FALSE(cleanedFor(1));
    Providers::registerSTT(QStringLiteral("apple/speech"), QStringLiteral("Local"),
                           [s = script] { return scriptedEngine(s); });
    ASSERT_TRUE(passUntil([&] { return cleanedFor(1); }));
    std::lock_guard guard(lock);
    EXPECT_EQ(contexts.last(), std::nullopt);
}


TEST_F(RetryQueueTest, ATakeOnItsWayToTheHistoryIsKeptButRetriedOnlyByTheNextStart)
{
    // Written and private at once; gone with its hold once its row is written.
    {
        const auto take = RetryQueue::hold(speech(), AppContext{}, QStringLiteral("test/engine"));
        ASSERT_TRUE(take);
        const QStringList files = RetryQueue::files();
        ASSERT_EQ(files.size(), 2);
        for (const QString& file : files)
            EXPECT_EQ(QFileInfo(file).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ReadUser | QFileDevice::WriteUser), 0)
                << qPrintable(file);
    }
    EXPECT_TRUE(RetryQueue::files().isEmpty());

    // This process never retries a held take, whatever its passes find.
    auto take = RetryQueue::hold(speech(), AppContext{QStringLiteral("org.example.Mail"), {}, {}}, QStringLiteral("test/engine"));
    ASSERT_TRUE(take);
    queue.retryAll();
    idle();
    EXPECT_TRUE(recovered.isEmpty());
    EXPECT_EQ(RetryQueue::files().size(), 2);

    // A process killed before the row: the next start holds nothing and offers it.
    const QString audio = take->handOver();
    take.reset();
    EXPECT_TRUE(QFile::exists(audio));
    ASSERT_TRUE(passUntil([&] {
        std::lock_guard guard(lock);
        return !recovered.isEmpty();
    }));
    EXPECT_EQ(recovered, QStringList{QStringLiteral("recovered words.")});
    EXPECT_TRUE(RetryQueue::files().isEmpty());
}

} // namespace
} // namespace tovik
