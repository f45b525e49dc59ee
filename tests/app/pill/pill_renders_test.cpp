// The pill's render set: frame counts, the cell and grid sizes, and the state sheet files.
#include "app/render/pill_renders.h"
#include "app/render/render_switches.h"
#include "ui/render/offscreen.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace SeriousSnapshots;

TEST(PillRenders, FrameCountsAreTruncated)
{
    EXPECT_EQ(frameCount(6.3), 378);
    EXPECT_EQ(frameCount(4.699999999999999), 281);
    EXPECT_EQ(frameCount(0), 0);
    EXPECT_EQ(frameCount(-1), 0);
}

TEST(PillRenders, CellsAndStateViewsHaveTheirSizes)
{
    SeriousClock c;
    c.blank = false;
    ui::RenderOptions options;
    options.scale = 2;
    const QImage cell = ui::renderImage(Cell(c, 1.0, false, std::nullopt), options);
    EXPECT_EQ(cell.size(), QSize(300, 90));
    EXPECT_EQ(cell.pixelColor(2, 2).alpha(), 0); // no backdrop: clear around the pill
    const QImage backed = ui::renderImage(Cell(c, 1.0, false, stage()), options);
    EXPECT_EQ(backed.pixelColor(2, 2), QColor(23, 26, 29));
    // The body is drawn at the cell's centre.
    EXPECT_EQ(backed.pixelColor(150, 70), QColor(0, 0, 0));
    const QImage state = ui::renderImage(stateView(c, 1.0), options);
    EXPECT_EQ(state.size(), QSize(800, 248));
}

TEST(PillRenders, TheListsHoldTheirRows)
{
    EXPECT_EQ(sequences().size(), 7);
    EXPECT_EQ(grids().size(), 12);
    EXPECT_EQ(scenes().size(), 19);
    EXPECT_EQ(grids()[9].times.size(), 8);
}

TEST(PillRenders, TheStateSheetsWriteTheirFiftyOneFiles)
{
    QTemporaryDir dir;
    renderStates(QDir(dir.path()));
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_EQ(files.size(), 51);
    EXPECT_TRUE(files.contains(QStringLiteral("state-fold-mark-mint.png")));
    EXPECT_TRUE(files.contains(QStringLiteral("true-waiting.png")));
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("state-listening.png"))).size(), QSize(1600, 496));
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("true2x-listening.png"))).size(), QSize(800, 248));
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("true-listening.png"))).size(), QSize(1600, 400));
}

// A run empties only a folder of its own frames; a folder with anything else in it keeps
// it, and the run says so and fails. An encoder that is missing or fails fails the run too.
TEST(PillRenders, AFrameFolderIsEmptiedOnlyWhenItHoldsNothingButFramesAndAFailedClipFails)
{
    QTemporaryDir dir;
    const QDir frames(dir.filePath(QStringLiteral("seq")));
    render::renderExitStatus() = 0;
    ASSERT_TRUE(freshFolder(frames)); // made
    for (const char* name : {"f0001.png", "f0002.png"})
        QFile(frames.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(freshFolder(frames));
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_EQ(render::renderExitStatus(), 0);

    QFile mine(frames.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    QFile(frames.filePath(QStringLiteral("f0001.png"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(freshFolder(frames));
    EXPECT_TRUE(mine.exists());
    EXPECT_TRUE(QFile::exists(frames.filePath(QStringLiteral("f0001.png"))));
    EXPECT_EQ(render::renderExitStatus(), 1);

    // Not frames ffmpeg can read: it fails, and so does the run.
    render::renderExitStatus() = 0;
    encode(frames, dir.filePath(QStringLiteral("seq.mp4")));
    EXPECT_EQ(render::renderExitStatus(), 1);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toUtf8()); // no encoder on it
    render::renderExitStatus() = 0;
    encode(frames, dir.filePath(QStringLiteral("seq.mp4")));
    qputenv("PATH", path);
    EXPECT_EQ(render::renderExitStatus(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("seq.mp4"))));
}

} // namespace
} // namespace tovik
