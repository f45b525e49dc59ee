#include "app/onboarding/film_ahead.h"
#include "app/onboarding/sign_in_gallery.h"
#include "app/onboarding/still_layer.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace tovik::ui;
using onboarding::FilmAhead;

const QSizeF kPanel(800, 844);

// A frame of the film as the window draws it, at one pixel per point (the pictures it keeps
// are the window's: the environment is the live one, not a snapshot's).
void drawFrame(double filmTime)
{
    const auto [scene, t] = onboarding::locateScene(filmTime);
    ManualTimeSource clock(0);
    Runtime runtime(&clock);
    const Placed placed = layoutRoot(onboarding::galleryPanel(scene, t), QRectF(QPointF(0, 0), kPanel), runtime, Environment());
    QImage surface = makeSurface(kPanel.toSize());
    paintTree(surface, placed, 1, runtime, Qt::transparent);
}

bool drawnWithin(FilmAhead& ahead, int seconds)
{
    return ahead.waitDrawn(std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
}

// Once the frames ahead are drawn, every frame the film shows over the next two seconds finds
// its pictures kept: across a scene's start, through the chat's fade (a look per frame), and
// across the loop's end into its start. Each case starts from no picture kept, which also
// makes the samples drawn before void.
TEST(FilmAhead, TheComingFramesFindTheirPicturesKept)
{
    FilmAhead ahead;
    for (const double from : {9.2, 27.9, 31.4, 23.9}) {
        onboarding::releaseStillLayers();
        ahead.place(kPanel, 1, Environment());
        ahead.follow(from);
        ASSERT_TRUE(drawnWithin(ahead, 120)) << from;
        const qsizetype kept = onboarding::keptStillLayers();
        EXPECT_GT(kept, 0) << from;
        for (int frame = 1; frame * (1.0 / 30) < FilmAhead::reach - 0.1; ++frame) {
            const double time = from + 0.1 + frame * (1.0 / 30);
            drawFrame(time);
            EXPECT_EQ(onboarding::keptStillLayers(), kept) << "a picture first drawn at " << time << " s, after " << from;
        }
    }
    onboarding::releaseStillLayers();
}

// Nothing is drawn before the panel is known; stopping waits for the sample under way, and a
// later follow starts again. A drawing ahead destroyed while it draws ends with it.
TEST(FilmAhead, StopsAndStartsAgain)
{
    onboarding::releaseStillLayers();
    {
        FilmAhead ahead;
        ahead.follow(3.0);
        EXPECT_TRUE(drawnWithin(ahead, 1));
        EXPECT_EQ(onboarding::keptStillLayers(), 0) << "drawn before the panel was known";
        ahead.place(kPanel, 1, Environment());
        ahead.stop();
        ahead.follow(14.0);
        ASSERT_TRUE(drawnWithin(ahead, 120));
        EXPECT_GT(onboarding::keptStillLayers(), 0);
        ahead.follow(0.5);
    }
    onboarding::releaseStillLayers();
}

TEST(FilmAhead, TheFilmTimeOfASceneTimeIsWhereItLies)
{
    for (const double time : {0.0, 4.3, 5.0, 12.7, 24.99, 25.0, 31.0})
        EXPECT_NEAR(std::apply(onboarding::filmTimeOf, onboarding::locateScene(time)), time, 1e-9) << time;
    const std::vector<double> times = onboarding::filmSampleTimes(10);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(times.front(), 0);
    EXPECT_LT(times.back(), onboarding::filmLength);
}

} // namespace
} // namespace tovik
