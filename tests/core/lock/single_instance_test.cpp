#include "core/lock/handover_socket.h"
#include "core/lock/single_instance.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <thread>

namespace tovik {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString lock = temp.path() + QStringLiteral("/running.lock");
    QString socket = temp.path() + QStringLiteral("/handover.sock");
};

TEST_F(SingleInstanceTest, ASecondCopyHandsOverToTheFirst)
{
    SingleInstance first(lock, socket);
    ASSERT_TRUE(first.claim(true));
    QStringList heard;
    first.listen({[&] { heard.append(QStringLiteral("show")); }, {}, [&](const QString& url) { heard.append(url); },
                  [&](const QStringList& arguments) { heard.append(arguments.join(u'|')); }});
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    SingleInstance second(lock, socket);
    EXPECT_FALSE(second.claim(true, {QStringLiteral("tovik://auth?code=1")}));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("show"), QStringLiteral("tovik://auth?code=1")}));

    // After an update or a login launch nothing is shown.
    heard.clear();
    SingleInstance third(lock, socket);
    EXPECT_FALSE(third.claim(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty());

    // A launch's switches reach the running copy whole, spaces and quotes included.
    SingleInstance fourth(lock, socket);
    EXPECT_FALSE(fourth.claim(false, {}, {QStringLiteral("--section"), QStringLiteral("command \"mode\"")}));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard.first(), QStringLiteral("--section|command \"mode\""));
}

// A data folder that cannot be written has no lock to take: the hand-over socket tells
// whether a copy already runs, or two copies would each paste every dictation.
TEST_F(SingleInstanceTest, WithoutALockASecondCopyFindsTheFirstThroughTheSocket)
{
    QFile blocker(temp.path() + QStringLiteral("/data"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the data folder should be
    blocker.close();
    const QString noLock = blocker.fileName() + QStringLiteral("/running.lock");

    auto first = std::make_unique<SingleInstance>(noLock, socket);
    ASSERT_TRUE(first->claim(true)) << "the first copy runs anyway";
    QStringList heard;
    first->listen({[&] { heard.append(QStringLiteral("show")); }, {}, [&](const QString& url) { heard.append(url); }});

    SingleInstance second(noLock, socket);
    EXPECT_FALSE(second.claim(true, {QStringLiteral("tovik://auth?code=2")}));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("show"), QStringLiteral("tovik://auth?code=2")}));

    first.reset();
    SingleInstance later(noLock, socket);
    EXPECT_TRUE(later.claim(false)) << "nobody listens once the first copy is gone";
}

// The hand-over before the application starts goes only to a copy that takes it: one that
// does not listen yet, or is quitting, leaves the launch to claim() and its wait.
TEST_F(SingleInstanceTest, AnEarlyHandOverNeedsACopyThatListensAndStays)
{
    SingleInstance early(lock, socket);
    EXPECT_FALSE(early.handOverToRunningCopy(true)) << "nobody runs";

    auto first = std::make_unique<SingleInstance>(lock, socket);
    ASSERT_TRUE(first->claim(false));
    EXPECT_FALSE(early.handOverToRunningCopy(true)) << "the running copy does not listen yet";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SingleInstance(lock, socket).claim(false));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950)) << "a holder that does not listen gets a moment";

    QStringList heard;
    first->listen({[&] { heard.append(QStringLiteral("show")); }, {}, [&](const QString& url) { heard.append(url); }});
    EXPECT_TRUE(early.handOverToRunningCopy(true, {QStringLiteral("tovik://auth?code=3")}));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("show"), QStringLiteral("tovik://auth?code=3")}));

    first->markQuitting();
    EXPECT_FALSE(early.handOverToRunningCopy(true)) << "a quitting copy is waited for, not handed the window";
    QCoreApplication::processEvents();
    EXPECT_EQ(heard.size(), 2);
}

TEST_F(SingleInstanceTest, WaitsLongerForACopyThatIsQuittingForAnUpdate)
{
    auto first = std::make_unique<SingleInstance>(lock, socket);
    ASSERT_TRUE(first->claim(false));
    first->markQuitting();
    std::thread quitter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        first.reset(); // the old copy ends, its lock with it
    });
    SingleInstance next(lock, socket);
    EXPECT_TRUE(next.claim(false));
    quitter.join();
}

TEST_F(SingleInstanceTest, QuitOthersWaitsForTheRunningCopyToGo)
{
    // Another process holds the lock for a moment and then ends.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {lock, QStringLiteral("sleep"), QStringLiteral("1")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return InstanceLock::isHeld(lock); }));
    SingleInstance mover(lock, socket);
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    mover.quitOthers(30, [&] { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, std::chrono::seconds(30)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(InstanceLock::isHeld(lock));
    holder.waitForFinished();

    // Nobody runs: at once.
    done = false;
    mover.quitOthers(30, [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(SingleInstanceTest, TheQuitMessageReachesTheRunningCopy)
{
    SingleInstance running(lock, socket);
    ASSERT_TRUE(running.claim(false));
    bool quit = false;
    running.listen({{}, [&] { quit = true; }, {}});
    SingleInstance mover(lock, socket);
    bool done = false;
    mover.quitOthers(0.3, [&] { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return quit && done; }));
}

// `tovik --trigger` stamps its word with when the desktop ran it: a stamp naming its word holds
// for that word's next line, one without (an older sender) for the trigger line right after it
// only; an unstamped word comes with none, and a stamp that is no number is dropped.
TEST_F(SingleInstanceTest, ATriggerWordCarriesTheStampSentJustBeforeIt)
{
    SingleInstance running(lock, socket);
    ASSERT_TRUE(running.claim(false));
    QList<std::pair<QString, std::optional<double>>> heard;
    bool shown = false;
    running.listen({[&] { shown = true; }, {}, {}, {}, [&](const QString& word, std::optional<double> at) { heard.append({word, at}); }});
    const auto send = [&](const QString& line) { ASSERT_TRUE(Handover::send(socket, line)); };
    const QString at = SingleInstance::triggerAtMessage() + u' ';
    const QString trigger = SingleInstance::triggerMessage() + u' ';
    send(at + QStringLiteral("1234.5"));
    send(trigger + QStringLiteral("down"));
    send(trigger + QStringLiteral("up"));
    send(at + QStringLiteral("99.25"));
    send(SingleInstance::showWindowMessage());
    send(trigger + QStringLiteral("toggle"));
    send(at + QStringLiteral("soon"));
    send(trigger + QStringLiteral("down"));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 4; }));
    const QList<std::pair<QString, std::optional<double>>> expected{
        {QStringLiteral("down"), 1234.5}, {QStringLiteral("up"), std::nullopt},
        {QStringLiteral("toggle"), std::nullopt}, {QStringLiteral("down"), std::nullopt}};
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(shown);

    // A quick tap's two commands run at once and their lines cross: each word keeps its own.
    heard.clear();
    send(at + QStringLiteral("10.5 down"));
    send(at + QStringLiteral("10.55 up"));
    send(trigger + QStringLiteral("down"));
    send(trigger + QStringLiteral("up"));
    send(trigger + QStringLiteral("down"));
    ASSERT_TRUE(test::waitUntil([&] { return heard.size() == 3; }));
    const QList<std::pair<QString, std::optional<double>>> crossed{
        {QStringLiteral("down"), 10.5}, {QStringLiteral("up"), 10.55}, {QStringLiteral("down"), std::nullopt}};
    EXPECT_EQ(heard, crossed);
}

TEST_F(SingleInstanceTest, MessagesFromAnotherUserAreIgnored)
{
    QStringList heard;
    HandoverServer server(socket, [&](const QString& line) { heard.append(line); }, ::getuid() + 1);
    ASSERT_TRUE(server.isListening());
    EXPECT_TRUE(Handover::send(socket, QStringLiteral("com.kelm.tovik.show-window")));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_FALSE(Handover::send(temp.path() + QStringLiteral("/nobody.sock"), QStringLiteral("x")));
    // No private folder: no socket at all (never a nameless one).
    EXPECT_FALSE(HandoverServer(QString(), [](const QString&) {}, ::getuid()).isListening());
}

TEST(HandoverFolder, IsPrivateToTheUser)
{
    QTemporaryDir runtime;
    test::EnvGuard guard("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString folder = Handover::folder();
    ASSERT_EQ(folder, runtime.path() + QStringLiteral("/Tovik"));
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(Handover::folder(), folder);
    struct stat info {};
    ::stat(QFile::encodeName(folder).constData(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A runtime folder anyone may write to (without the sticky bit) is not used.
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0777);
    EXPECT_EQ(Handover::folder(), QString());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    // A link planted in its place is not used.
    QDir(folder).removeRecursively();
    QFile::link(QStringLiteral("/tmp"), folder);
    EXPECT_EQ(Handover::folder(), QString());
}

// Without a session runtime folder the socket lives in the user's own cache folder, never
// under a name in /tmp that another user could take first.
TEST(HandoverFolder, WithoutARuntimeFolderLivesInTheUsersCache)
{
    QTemporaryDir cache;
    test::EnvGuard runtime("XDG_RUNTIME_DIR", std::nullopt);
    test::EnvGuard home("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString folder = Handover::folder();
    EXPECT_EQ(folder, cache.path() + QStringLiteral("/tovik-runtime/Tovik"));
    for (const QString& path : {cache.path() + QStringLiteral("/tovik-runtime"), folder}) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

} // namespace
} // namespace tovik
