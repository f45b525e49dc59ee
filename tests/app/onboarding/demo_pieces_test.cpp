#include "app/onboarding/demo_pieces.h"
#include "support/image_difference.h"
#include "ui/draw/shape.h"
#include "ui/render/damage.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/time/time_source.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tovik {
namespace {

using namespace tovik::ui;

// The rolling phrase over an opaque ground, as the film shows it.
View arcFrame(double t)
{
    return ZStack(Alignment::topLeading(), {ColorView(Color::rgb(24, 20, 18)), onboarding::PhraseArc(t)}).frame(800, 844);
}

struct Repainted {
    QImage kept;  // the frame at `to` painted over the frame at `from` where they differ
    QImage whole; // the frame at `to` painted whole
    std::optional<QRegion> changed;
};

Repainted repaintArc(double from, double to, double scale)
{
    const QRectF rect(0, 0, 800, 844);
    ManualTimeSource clock(0);
    Runtime runtime(&clock);
    const Environment env;
    QImage kept = makeSurface(QSize(int(rect.width() * scale), int(rect.height() * scale)));
    const Placed before = layoutRoot(arcFrame(from), rect, runtime, env);
    paintTree(kept, before, scale, runtime, Qt::transparent);
    damage::remember(before);
    clock.set(1.0 / 30);
    const Placed after = layoutRoot(arcFrame(to), rect, runtime, env);
    const std::optional<QRegion> changed = damage::between(before, after, scale, kept.size());
    if (changed)
        damage::repaint(kept, *changed, after, scale, runtime, Qt::transparent);
    else
        paintTree(kept, after, scale, runtime, Qt::transparent);
    QImage whole = makeSurface(kept.size());
    paintTree(whole, after, scale, runtime, Qt::transparent);
    return {kept, whole, changed};
}

// Each letter is framed by its ink, not by the box it is set in: the frame must still hold all
// it draws, at any pixel scale, or a repaint leaves a piece of the letter where it was. Pairs
// of frames where the phrase starts to roll, rolls fastest, and letters come in and go out.
TEST(PhraseArc, AFrameRepaintedOverTheOneBeforeIsTheFramePaintedWhole)
{
    for (const double scale : {1.0, 2.0, 3.0})
        for (const auto& [from, to] : {std::pair(0.9, 0.933), std::pair(2.4, 2.433), std::pair(3.5, 3.533), std::pair(1.3, 1.6)}) {
            const Repainted r = repaintArc(from, to, scale);
            const test::ImageDifference d = test::imageDifference(r.kept, r.whole, test::Channels::colourAndAlpha);
            EXPECT_EQ(d.pixels, 0) << "scale " << scale << " from " << from << " to " << to << " most " << d.most;
        }
}

// A frame of the roll repaints around its letters and the pill, not the whole surface nor
// everything between the corner and them: as it starts, as a letter comes in, and at its
// fastest, when every letter on the frame moves by a third of its width.
TEST(PhraseArc, AFrameRepaintsAroundTheLettersAlone)
{
    for (const auto& [t, most] : {std::pair(0.9, 0.05), std::pair(1.067, 0.1), std::pair(2.4, 0.4)}) {
        const Repainted r = repaintArc(t, t + 1.0 / 30, 2);
        ASSERT_TRUE(r.changed.has_value()) << t;
        double area = 0;
        for (const QRect& part : *r.changed)
            area += double(part.width()) * part.height();
        EXPECT_LT(area, most * r.whole.width() * r.whole.height()) << t;
    }
}

} // namespace
} // namespace tovik
