#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QImage>
#include <QTimer>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <thread>

#include "core/concurrency/main_thread.h"

// Races planted on purpose. Only scripts/sanitize.sh tsan runs them (one at a time, each
// expected to be reported): they show that what the run leaves to Qt's libraries still lets
// ThreadSanitizer see a race in our own code when Qt calls that code (a timer, a paint) or
// started the thread it races with, that the main thread's calls are not taken for more
// than what they hand over, and that a child started through QProcess leaves the parent's
// main thread recorded. Every other run skips them.

namespace {

struct Shared {
    int value = 0;
};

// Relaxed on purpose: the second writer waits for the first without ordering after it.
void waitFor(const std::atomic<bool>& written)
{
    while (!written.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

class WritingWidget : public QWidget {
public:
    explicit WritingWidget(Shared& shared)
        : m_shared(shared)
    {
        resize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_shared.value = 2; }

private:
    Shared& m_shared;
};

} // namespace

TEST(PlantedRace, DISABLED_ATimerAgainstOurThread)
{
    Shared shared;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        shared.value = 1;
        written.store(true, std::memory_order_relaxed);
    });
    waitFor(written);
    bool fired = false;
    QTimer::singleShot(0, [&] {
        shared.value = 2;
        fired = true;
    });
    while (!fired)
        QCoreApplication::processEvents();
    writer.join();
}

TEST(PlantedRace, DISABLED_APaintAgainstAQtPoolThread)
{
    Shared shared;
    std::atomic<bool> written{false};
    QThreadPool pool;
    pool.start([&] {
        shared.value = 1;
        written.store(true, std::memory_order_relaxed);
    });
    waitFor(written);
    WritingWidget widget(shared);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    pool.waitForDone();
}

// The main thread's calls are seen handed over; a write the poster makes after posting is not.
TEST(PlantedRace, DISABLED_ACallForTheMainThreadAgainstAWriteAfterItsPost)
{
    Shared shared;
    std::atomic<bool> ran{false};
    std::thread poster([&] {
        tovik::MainThread::post([&] {
            shared.value = 2;
            ran.store(true, std::memory_order_relaxed);
        });
        shared.value = 1;
    });
    while (!ran.load(std::memory_order_relaxed))
        QCoreApplication::processEvents();
    poster.join();
}

TEST(PlantedRace, DISABLED_TheMainThreadAfterItStartedAChild)
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(child.waitForFinished());
    Shared shared;
    std::atomic<bool> written{false};
    std::thread writer([&] {
        shared.value = 1;
        written.store(true, std::memory_order_relaxed);
    });
    waitFor(written);
    shared.value = 2;
    writer.join();
}
