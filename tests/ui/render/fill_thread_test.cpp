#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <stdexcept>
#include <thread>

#include "ui/draw/shape.h"
#include "ui/render/fill_thread.h"
#include "ui/render/offscreen.h"
#include "ui/text/text_view.h"
#include "ui/view/view.h"
#include "ui/render/fast_paths.h"

using namespace tovik::ui;

namespace {

// Large curved fills (handed to Qt's pool when painted elsewhere), a gradient and text.
View scene()
{
    return ZStack({Shape::circle().fill(LinearGradient{evenStops({Color::rgb(230, 80, 50), Color::rgb(30, 50, 200, 0.6)}),
                                                        UnitPoint::top(), UnitPoint::bottom()}),
                   Text(QStringLiteral("Every line of the frame")).font(Font::system(28))})
        .padding(40)
        .frame(600, 520)
        .background(Shape::roundedRect(60).fill(Color::rgb(242, 237, 230, 0.8)));
}

} // namespace

TEST(FillThread, TheGuiThreadsPaintingRunsOnOnePoolThreadAndOtherThreadsPaintInPlace)
{
    FastPathScope thread(FastPath::fillThread, true);
    QThread* painter = nullptr;
    fill_thread::run([&] { painter = QThread::currentThread(); });
    ASSERT_NE(painter, nullptr);
    EXPECT_NE(painter, QThread::currentThread());
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(painter));
    QThread* again = nullptr;
    fill_thread::run([&] { again = QThread::currentThread(); });
    EXPECT_EQ(again, painter) << "text and glyph caches stay on one thread";

    // Called from the fill thread itself (a frame drawing another), or from a worker: in place.
    QThread* nested = nullptr;
    fill_thread::run([&] { fill_thread::run([&] { nested = QThread::currentThread(); }); });
    EXPECT_EQ(nested, painter);
    bool workerInPlace = false;
    std::thread([&] {
        QThread* worker = QThread::currentThread();
        fill_thread::run([&] { workerInPlace = QThread::currentThread() == worker; });
    }).join();
    EXPECT_TRUE(workerInPlace);

    EXPECT_THROW(fill_thread::run([] { throw std::runtime_error("bad frame"); }), std::runtime_error);
    bool ranAfter = false;
    fill_thread::run([&] { ranAfter = true; });
    EXPECT_TRUE(ranAfter);
}

TEST(FillThread, ItsEndLetsItsPoolThreadGoAndTheNextFrameStartsAnother)
{
    FastPathScope thread(FastPath::fillThread, true);
    QPointer<QThread> painter;
    fill_thread::run([&] {
        painter = QThread::currentThread();
        (void)renderImage(scene(), {.scale = 2}); // fills the thread's own font and glyph caches
    });
    ASSERT_FALSE(painter.isNull());

    // Called off the GUI thread it leaves the thread painting.
    std::thread([] { fill_thread::end(); }).join();
    EXPECT_FALSE(painter.isNull());

    fill_thread::end();
    EXPECT_TRUE(painter.isNull()) << "the thread, and with it the caches Qt keeps per thread, is gone";
    QThread* next = nullptr;
    QImage frame;
    fill_thread::run([&] {
        next = QThread::currentThread();
        frame = renderImage(scene(), {.scale = 2});
    });
    EXPECT_NE(next, QThread::currentThread());
    EXPECT_TRUE(QThreadPool::globalInstance()->contains(next));
    EXPECT_EQ(frame, renderImage(scene(), {.scale = 2}));
}

TEST(FillThread, AFramePaintedInPlaceHasThePixelsOfOnePaintedByQtsPool)
{
    const QImage here = renderImage(scene(), {.scale = 2});
    QImage worker;
    std::thread([&] { worker = renderImage(scene(), {.scale = 2}); }).join();
    ASSERT_FALSE(here.isNull());
    EXPECT_EQ(here, worker);
}

TEST(FillThread, AWorkersRenderStillGetsAPoolThreadWhileTheGuiThreadPaints)
{
    FastPathScope thread(FastPath::fillThread, true);
    // One core's pool: a single thread besides the fill thread. A worker's pieces must not
    // wait behind the fill thread's loop.
    fill_thread::run([] {});
    QThreadPool* pool = QThreadPool::globalInstance();
    const int kept = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    QImage worker;
    std::thread render([&] { worker = renderImage(scene(), {.scale = 2}); });
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(renderImage(scene(), {.scale = 2}).isNull());
    render.join();
    pool->setMaxThreadCount(kept);
    EXPECT_FALSE(worker.isNull());
}
