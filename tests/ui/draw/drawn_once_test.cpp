#include <gtest/gtest.h>

#include <QPainter>

#include "ui/draw/drawn_once.h"
#include "ui/draw/shape.h"
#include "ui/render/offscreen.h"
#include "ui/render/surface.h"
#include "ui/text/text_view.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"
#include "support/image_difference.h"

using namespace tovik::ui;

namespace {

// A still card (translucent shadow, rounded fill, text, a thin border) with a square
// sliding over it, as a picture slides over a card.
View scene(const QString& title, double slide, bool drawnOnce)
{
    const View card = VStack(HAlign::Leading, 8,
                             {Text(title).font(Font::system(15)),
                              Shape::capsule().fill(Color::white(0.3)).frame(120, 10),
                              Shape::roundedRect(4).fill(Color::hex(QStringLiteral("#22C99A"))).frame(40, 40).opacity(0.6)})
                          .padding(20)
                          .frame(240, 160, Alignment::topLeading())
                          .background(Shape::roundedRect(16).fill(Color::hex(QStringLiteral("#202326"))))
                          .overlay(Shape::roundedRect(16).strokeBorder(Color::white(0.1), 1))
                          .background(Shape::roundedRect(16).fill(Color::black(0.4)).shadow(Color::black(0.5), 12, 0, 6));
    return ZStack(Alignment::topLeading(),
                  {(drawnOnce ? DrawnOnce(card) : card).padding(20),
                   Shape::roundedRect(6).fill(Color::white(0.7)).frame(50, 50).offset(90 + slide, 80)});
}

struct Frame {
    QString title;
    double slide;
};

// Paints the frames one after another through one runtime, as a window does; gives each
// frame's picture.
std::vector<QImage> paintFrames(const std::vector<Frame>& frames, bool drawnOnce, double scale, const QColor& ground)
{
    Runtime runtime;
    Environment env;
    const QSizeF size(300, 220);
    std::vector<QImage> out;
    for (const Frame& f : frames) {
        const Placed placed = layoutRoot(scene(f.title, f.slide, drawnOnce), QRectF(QPointF(), size), runtime, env);
        QImage image = makeSurface((size * scale).toSize());
        paintTree(image, placed, scale, runtime, ground);
        out.push_back(image);
    }
    return out;
}

} // namespace

// Frames drawn from the kept image look as frames drawn directly: while the card stays,
// after it changes (the new title shows at once, then is kept again), at 1x and 2x.
TEST(DrawnOnce, FramesFromTheKeptImageMatchDirectDrawing)
{
    const std::vector<Frame> frames = {{QStringLiteral("Your words"), 0},    {QStringLiteral("Your words"), 1.3},
                                       {QStringLiteral("Your words"), 2.7},  {QStringLiteral("Your words"), 4.1},
                                       {QStringLiteral("Room two"), 5.5},    {QStringLiteral("Room two"), 6.25},
                                       {QStringLiteral("Room two"), 7.75}};
    struct Case {
        const char* name;
        double scale;
        QColor ground;
        int tolerance; // over a ground, the translucent shadow is blended in another order: a unit or two
    };
    const Case cases[] = {
        {"2x, clear", 2, Qt::transparent, 0},
        {"1x, clear", 1, Qt::transparent, 0},
        {"2x, over a ground", 2, QColor(90, 120, 200), 2},
    };
    for (const Case& c : cases) {
        const std::vector<QImage> kept = paintFrames(frames, true, c.scale, c.ground);
        const std::vector<QImage> direct = paintFrames(frames, false, c.scale, c.ground);
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_LE(tovik::test::imageDifference(kept[i], direct[i], tovik::test::Channels::colourAndAlpha).most, c.tolerance) << c.name << ", frame " << i;
    }
}
