#include <gtest/gtest.h>

#include "app/insights_page/reveal_view.h"
#include "app/insights_page/why_view.h"
#include "app/render/insights_moments.h"
#include "app/render/render_frame.h"

#include "ui/draw/shape.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

using namespace tovik;

namespace {

// TOVIK_KEEP_RENDERS keeps the folder for a look at the pictures.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("TOVIK_KEEP_RENDERS"));
    return dir;
}

InsightsProfile diplomat()
{
    InsightsProfile p;
    p.kind = InsightsProfile::Kind::diplomat;
    p.x = 0.3;
    p.y = 0.7;
    p.typicalSeconds = 9;
    p.softenersPer100 = 3.1;
    p.topSofteners = {{QStringLiteral("just"), 12}};
    return p;
}

} // namespace

TEST(InsightsMoments, TheStillsOnlyLoopWritesItsStillAndAnEmptyFrameFolder)
{
    const QDir out(folder().path());
    render::renderProfileLoop(out, true);
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("stills/loops-title.png"))));
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("frames/loops-title"))).exists());
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("frames/loops-title"))).isEmpty());
}

TEST(InsightsMoments, FramesAreNumberedFromOneAtTheirOwnTimes)
{
    QTemporaryDir dir;
    const QDir out(dir.path());
    QList<double> times;
    render::writeMomentFrames(out, {QStringLiteral("probe"), 3, 30}, false, [&times](double t) {
        times.append(t);
        return ui::Shape::rect().fill(ui::Color::white());
    });
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("frames/probe"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("f0001.png"), QStringLiteral("f0002.png"), QStringLiteral("f0003.png")}));
    EXPECT_THAT(times, testing::ElementsAre(0.0, testing::DoubleEq(1 / 30.0), testing::DoubleEq(2 / 30.0)));
}

TEST(InsightsMoments, TheBuildingSampleIsShortOfAProfileInEveryRange)
{
    const InsightsSnapshot s = render::sampleBuilding();
    EXPECT_FALSE(s.profile);
    EXPECT_EQ(s.unlockProgress, (InsightsSnapshot::UnlockProgress{1240, 2}));
    EXPECT_EQ(s.week, s.allTime);
    EXPECT_EQ(s.ranges.size(), InsightsRanges::allCases().size());
    for (const InsightsRange range : InsightsRanges::allCases()) {
        const InsightsSnapshot::RangeStats& r = s.ranges.value(range);
        EXPECT_EQ(r.period.wpm, 148);
        EXPECT_EQ(r.catchphrase, (InsightsPhrase{QStringLiteral("circle back"), 4}));
        EXPECT_EQ(r.mostUsedWord, (InsightsPhrase{QStringLiteral("launch"), 9}));
    }
}

// The whole run with frames left out: every still of the insights steps, every frame
// folder empty, and the closing line.
TEST(InsightsMoments, TheStillsOnlyRunWritesItsFourStills)
{
    QTemporaryDir dir;
    const QDir out(dir.path());
    render::renderInsightsSteps(out, true);
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("stills"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("building.png"), QStringLiteral("loading.png"),
                           QStringLiteral("loops-title.png"), QStringLiteral("settings-sounds-and-pill.png")}));
    for (const char* frames : {"frames/loops-title", "frames/building", "frames/loading"}) {
        const QDir folder(out.filePath(QString::fromLatin1(frames)));
        EXPECT_TRUE(folder.exists()) << frames;
        EXPECT_TRUE(folder.isEmpty()) << frames;
    }
}

TEST(InsightsMoments, TheRevealAndTheWhyViewDraw)
{
    const QDir out(folder().path());
    InsightsSnapshot s;
    s.allTime.words = 2140;
    s.fixes.corrections = 3;
    EXPECT_TRUE(render::writePng(RevealView(s, diplomat(), [] {}, [] {}, true), QStringLiteral("reveal-final"), out,
                                 {QSizeF(1200, 780), 1}));
    EXPECT_TRUE(render::writePng(WhyView(s, diplomat(), [] {}), QStringLiteral("why"), out, {std::nullopt, 1}));
}
