#include "app/main_window/main_model.h"
#include "app/render/history_renders.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(HistoryRenders, WritesTheEightStatesAtTwiceTheWindowSize)
{
    QTemporaryDir dir;
    render::renderHistory(QDir(dir.path()));
    QStringList expected = render::historyRenderNames();
    for (QString& name : expected)
        name += QStringLiteral(".png");
    QStringList written = QDir(dir.path()).entryList(QDir::Files);
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(QImage(QDir(dir.path()).filePath(QStringLiteral("history-spoken.png"))).size(), QSize(2880, 1800));
}

TEST(HistoryRenders, TheSpokenSampleKeepsItsTimings)
{
    double duration = 0;
    const auto words = render::historySpokenWords(QStringLiteral("w ").repeated(35).trimmed(), &duration);
    ASSERT_EQ(words.size(), 35);
    EXPECT_NEAR(words[9].start, 4.34, 1e-9);
    EXPECT_NEAR(words[23].start, 10.28, 1e-9);
    EXPECT_NEAR(words.last().end, 14.54, 1e-9);
    EXPECT_EQ(render::historySpokenPCM(words, duration).size(), 239999 * 2);
}

} // namespace
} // namespace tovik::test
