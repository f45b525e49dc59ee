#include "core/lock/instance_lock.h"

#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovik {
namespace {

using Held = InstanceLock::Held;
using Outcome = InstanceLock::Outcome;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another process that takes the lock and then does what it is told through a pipe:
// 'q' marks quitting, 'r' releases, 'x' exits. It answers each command with one byte.
class OtherProcess {
public:
    explicit OtherProcess(const QString& path)
    {
        int commands[2];
        int answers[2];
        if (::pipe(commands) != 0 || ::pipe(answers) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(commands[1]);
            ::close(answers[0]);
            InstanceLock lock(path);
            char reply = std::holds_alternative<InstanceLock::Acquired>(lock.acquire()) ? 'a' : 'n';
            [[maybe_unused]] ssize_t sent = ::write(answers[1], &reply, 1);
            char command = 0;
            while (::read(commands[0], &command, 1) == 1 && command != 'x') {
                if (command == 'q')
                    lock.markQuitting();
                else if (command == 'r')
                    lock.release();
                sent = ::write(answers[1], &command, 1);
            }
            ::_exit(0);
        }
        ::close(commands[0]);
        ::close(answers[1]);
        m_commands = commands[1];
        m_answers = answers[0];
        m_acquired = answer() == 'a';
    }

    ~OtherProcess()
    {
        if (m_pid > 0) {
            send('x');
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_commands);
        ::close(m_answers);
    }

    pid_t pid() const { return m_pid; }
    bool acquired() const { return m_acquired; }

    // Sends a command and waits until it has been carried out.
    bool run(char command) { return send(command) && answer() == command; }

    void kill()
    {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    bool send(char command) { return ::write(m_commands, &command, 1) == 1; }
    char answer()
    {
        char reply = 0;
        return ::read(m_answers, &reply, 1) == 1 ? reply : 0;
    }

    pid_t m_pid = -1;
    int m_commands = -1;
    int m_answers = -1;
    bool m_acquired = false;
};

class InstanceLockTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("running.lock"));
};

TEST_F(InstanceLockTest, FirstAcquireWritesThePidAndASecondOneKeepsTheDescriptor)
{
    InstanceLock lock(path);
    EXPECT_EQ(lock.fd(), -1);
    EXPECT_EQ(lock.acquire(), Outcome(InstanceLock::Acquired{}));
    const int fd = lock.fd();
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(readFile(path), QByteArray::number(::getpid()) + '\n');
    EXPECT_EQ(lock.acquire(), Outcome(InstanceLock::Acquired{}));
    EXPECT_EQ(lock.fd(), fd);
}

TEST_F(InstanceLockTest, TwoLocksInOneProcessConflict)
{
    auto first = std::make_unique<InstanceLock>(path);
    ASSERT_EQ(first->acquire(), Outcome(InstanceLock::Acquired{}));
    InstanceLock second(path);
    EXPECT_EQ(second.acquire(), Outcome(Held{::getpid(), false}));
    first->markQuitting();
    EXPECT_EQ(readFile(path), QByteArray::number(::getpid()) + " quitting\n");
    EXPECT_EQ(second.acquire(), Outcome(Held{::getpid(), true}));
    EXPECT_EQ(second.fd(), -1);
    first.reset(); // destruction releases
    EXPECT_EQ(second.acquire(), Outcome(InstanceLock::Acquired{}));
}

TEST_F(InstanceLockTest, LockHeldByAnotherProcess)
{
    OtherProcess other(path);
    ASSERT_GT(other.pid(), 0);
    ASSERT_TRUE(other.acquired());

    InstanceLock lock(path);
    EXPECT_EQ(lock.acquire(), Outcome(Held{other.pid(), false}));
    ASSERT_TRUE(other.run('q'));
    EXPECT_EQ(lock.acquire(), Outcome(Held{other.pid(), true}));
    ASSERT_TRUE(other.run('r'));
    EXPECT_EQ(lock.acquire(), Outcome(InstanceLock::Acquired{}));
    EXPECT_EQ(readFile(path), QByteArray::number(::getpid()) + '\n');

    // Now this process holds it, and another process cannot take it.
    OtherProcess late(path);
    EXPECT_FALSE(late.acquired());
}

TEST_F(InstanceLockTest, AHolderThatDiedBlocksNothing)
{
    OtherProcess other(path);
    ASSERT_TRUE(other.acquired());
    const pid_t dead = other.pid();
    ASSERT_TRUE(other.run('q'));
    other.kill();
    EXPECT_EQ(readFile(path), QByteArray::number(dead) + " quitting\n");

    InstanceLock lock(path);
    EXPECT_EQ(lock.acquire(), Outcome(InstanceLock::Acquired{}));
    EXPECT_EQ(readFile(path), QByteArray::number(::getpid()) + '\n');
}

TEST_F(InstanceLockTest, UnavailableInAMissingFolderAndNoWritesWithoutTheLock)
{
    InstanceLock missing(dir.filePath(QStringLiteral("gone/running.lock")));
    EXPECT_EQ(missing.acquire(), Outcome(InstanceLock::Unavailable{QStringLiteral("No such file or directory")}));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("42\n");
    file.close();
    InstanceLock idle(path);
    idle.markQuitting();
    idle.release();
    EXPECT_EQ(readFile(path), QByteArray("42\n"));
}

TEST(InstanceLockHolderTest, ParsesTheFileText)
{
    struct Case {
        const char* text;
        Held expected;
    };
    const Case cases[] = {
        {"123\n", {123, false}},
        {"123 quitting\n", {123, true}},
        {"  7\n\tquitting  ", {7, true}},
        {"quitting\n", {std::nullopt, false}},
        {"", {std::nullopt, false}},
        {"12 other", {12, false}},
        {"12 quitting extra", {12, true}},
        {"+5", {5, false}},
        {"-5 quitting", {-5, true}},
        {"2147483647", {2147483647, false}},
        {"2147483648", {std::nullopt, false}},
        {"12abc quitting", {std::nullopt, true}},
        {"0x10", {std::nullopt, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstanceLock::parseHolder(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
} // namespace tovik
