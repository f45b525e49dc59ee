#include <gtest/gtest.h>

#include "app/insights_page/reveal_view.h"
#include "app/insights_page/why_view.h"
#include "app/render/insights_moments.h"
#include "app/render/render_frame.h"

#include <QTemporaryDir>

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
