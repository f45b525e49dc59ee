#include "app/shell/status_capture.h"
#include "core/concurrency/virtual_clock.h"
#include "core/error.h"
#include "core/log/log.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace tovik {
namespace {

// The capture's world: a front application that the test switches, and what was captured.
struct Desk {
    std::mutex mutex;
    std::optional<platform::RunningApp> front;
    QList<qint32> captured;
    QStringList announced;
    bool fail = false;
    std::atomic<int> frontReads = 0;

    StatusCapture::Hooks hooks()
    {
        return {
            [this] {
                std::optional<platform::RunningApp> seen;
                {
                    std::lock_guard lock(mutex);
                    seen = front;
                }
                ++frontReads; // last: a test that waits for the read may end and take the desk with it
                return seen;
            },
            [this](const platform::RunningApp& app) -> QString {
                std::lock_guard lock(mutex);
                if (fail)
                    throw Error(QStringLiteral("The folder is not yours"));
                captured.append(app.pid);
                return QStringLiteral("/tmp/captures/probe-%1.json").arg(app.pid);
            },
            [this](const QString& path) { announced.append(path); },
        };
    }
    void setFront(std::optional<qint32> pid)
    {
        std::lock_guard lock(mutex);
        front = pid ? std::optional(platform::RunningApp{*pid, {}, {}, {}}) : std::nullopt;
    }
    // Under the lock too: the last capture's worker may still be reading it.
    void setFail(bool failing)
    {
        std::lock_guard lock(mutex);
        fail = failing;
    }
};

QString logText()
{
    Log::flush();
    QFile file(Log::fileURL());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

class StatusCaptureTest : public ::testing::Test {
protected:
    VirtualClock clock;
    ScopedClock scoped{clock};
    Desk desk;
};

TEST_F(StatusCaptureTest, CapturesTheApplicationInFrontFiveSecondsLater)
{
    desk.setFront(100);
    StatusCapture::start(desk.hooks());
    clock.advance(4.9);
    desk.setFront(200); // the user brings another application to the front in time
    EXPECT_EQ(desk.frontReads, 0);
    clock.advance(0.1);
    ASSERT_TRUE(test::waitUntil([&] { return !desk.announced.isEmpty(); }));
    EXPECT_EQ(desk.captured, QList<qint32>{200});
    EXPECT_EQ(desk.announced, QStringList{QStringLiteral("/tmp/captures/probe-200.json")});
    EXPECT_TRUE(logText().contains(QStringLiteral("Screen probe: probe-200.json")));
}

TEST_F(StatusCaptureTest, AFailureIsOnlyLoggedAndNoFrontApplicationEndsQuietly)
{
    desk.setFail(true);
    desk.setFront(300);
    StatusCapture::start(desk.hooks());
    clock.advance(5.0);
    ASSERT_TRUE(test::waitUntil([&] { return logText().contains(QStringLiteral("Screen probe failed: The folder is not yours")); }));

    desk.setFail(false);
    desk.setFront(std::nullopt);
    StatusCapture::start(desk.hooks());
    clock.advance(5.0);
    ASSERT_TRUE(test::waitUntil([&] { return desk.frontReads == 2; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk.captured.isEmpty());
    EXPECT_TRUE(desk.announced.isEmpty());
}

} // namespace
} // namespace tovik
