// The level-meter pill's render set: the stills it writes and the loop's voice.
#include "app/pill/pill_view.h"
#include "app/render/level_pill_renders.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace PillSnapshots;

QColor at(const QImage& image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); }

TEST(LevelPillRenders, TheSnapshotsWriteEveryStateInBothLooksAndEveryStyle)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    render(folder);
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_EQ(files.size(), 2 * 17 + 7 + 2);
    EXPECT_TRUE(files.contains(QStringLiteral("permissions.png")));
    EXPECT_TRUE(files.contains(QStringLiteral("what-you-said.png")));
    for (const StateRow& row : stateRows())
        for (const char* look : {"light", "dark"})
            EXPECT_TRUE(files.contains(QStringLiteral("pill-%1-%2.png").arg(row.name, QLatin1String(look)))) << row.name.toStdString();
    for (const StyleRow& row : styleRows())
        EXPECT_TRUE(files.contains(QStringLiteral("pill-%1.png").arg(row.name))) << row.name.toStdString();

    const QImage light = QImage(folder.filePath(QStringLiteral("pill-resting-light.png")));
    ASSERT_EQ(light.size(), QSize(800, 248));
    EXPECT_EQ(at(light, 5, 5), QColor(237, 237, 237));
    EXPECT_EQ(at(QImage(folder.filePath(QStringLiteral("pill-resting-dark.png"))), 5, 5), QColor(31, 31, 31));

    // The no-connection text is an error (red border), the hold hint a plain message.
    const auto redness = [&](const QString& name) {
        const QColor edge = at(QImage(folder.filePath(name)), 200, 80.2);
        return edge.red() - edge.green();
    };
    EXPECT_GT(redness(QStringLiteral("pill-error-light.png")), redness(QStringLiteral("pill-command-hold-dark.png")) + 40);

    // The resting duzazur mark and the bars it turned into under the voice differ.
    EXPECT_NE(QImage(folder.filePath(QStringLiteral("pill-duzazur-resting.png"))),
              QImage(folder.filePath(QStringLiteral("pill-duzazur-bars.png"))));
}

TEST(LevelPillRenders, TheLoopFeedsAVoiceInTwoStretchesAndWritesOneHundredTwentyFrames)
{
    for (int frame = 1; frame <= 120; ++frame) {
        const bool voice = (frame >= 9 && frame <= 47) || (frame >= 63 && frame <= 107);
        const float level = loopLevel((frame - 1) / 30.0);
        if (voice)
            EXPECT_GT(level, -40.5f) << frame;
        else
            EXPECT_EQ(level, -58.0f) << frame;
    }

    QTemporaryDir dir;
    const QDir folder(dir.path());
    renderLoop(folder);
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 120);
    EXPECT_EQ(files.first(), QStringLiteral("f0001.png"));
    EXPECT_EQ(files.last(), QStringLiteral("f0120.png"));
    // Quiet at the start, bars up in the voice.
    EXPECT_NE(QImage(folder.filePath(QStringLiteral("f0005.png"))), QImage(folder.filePath(QStringLiteral("f0030.png"))));
}

} // namespace
} // namespace tovik
