#include "app/celebrations/note_object.h"
#include "app/seal_art/rorivor_seal.h"
#include "app/seal_art/seal_art.h"
#include "app/seal_art/seal_motion.h"
#include "core/insights/milestones.h"
#include "ui/render/offscreen.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
namespace M = seal_art::SealMotion;

TEST(CardObjectMotion, CoinAndHalo)
{
    const M::Coin before = M::coin(0.45, false);
    EXPECT_DOUBLE_EQ(before.opacity, 0);
    EXPECT_DOUBLE_EQ(before.spin, -110);
    EXPECT_DOUBLE_EQ(before.scale, 0.6);
    const M::Coin after = M::coin(1.55, false);
    EXPECT_DOUBLE_EQ(after.opacity, 1);
    EXPECT_NEAR(after.spin, 0, 1e-9);
    EXPECT_NEAR(after.scale, 1, 1e-9);
    const M::Coin still = M::coin(0, true);
    EXPECT_EQ(std::tuple(still.opacity, still.spin, still.scale), std::tuple(1.0, 0.0, 1.0));

    for (const double t : {0.0, 1.19, 2.8, 3.5})
        EXPECT_NEAR(M::halo(t, false).opacity, 0, 1e-9) << t;
    EXPECT_GT(M::halo(1.76, false).opacity, 0.99); // p = 0.35: the peak
    EXPECT_EQ(M::halo(1.76, true).opacity, 0);
    EXPECT_DOUBLE_EQ(M::halo(1.0, false).scale, 0.7);
}

TEST(CardObjectMotion, MapDotSteps)
{
    // Quadrants light clockwise every 0.17 s from t = 0.95; none from 1.97 on.
    const std::vector<std::pair<double, int>> quadrants = {{0.9, -1}, {1.0, 0}, {1.15, 1}, {1.5, 3}, {1.975, -1}, {2.5, -1}};
    for (const auto& [t, q] : quadrants)
        EXPECT_EQ(MapDot::frame(t, false).quadrant, q) << t;
    EXPECT_NEAR(MapDot::frame(0.95, false).dotOpacity, 1, 1e-9);
    EXPECT_NEAR(MapDot::frame(0.9501, false).dotOpacity, 0.55, 1e-3);
    EXPECT_NEAR(MapDot::frame(1.12, false).dotOpacity, 1, 1e-9);
    // The ring: hidden until 1.97 and from 2.87; half way, 2.4 times as wide at 0.35.
    EXPECT_EQ(MapDot::frame(1.96, false).ringOpacity, 0);
    EXPECT_NEAR(MapDot::frame(2.87, false).ringOpacity, 0, 1e-9);
    EXPECT_EQ(MapDot::frame(2.9, false).ringOpacity, 0);
    EXPECT_NEAR(MapDot::frame(2.42, false).ringOpacity, 0.35, 1e-9);
    EXPECT_NEAR(28 * MapDot::frame(2.42, false).ringScale, 67.2, 1e-9);
    for (double t = 0; t < 3; t += 0.01)
        EXPECT_LE(MapDot::frame(t, false).dotScale, 1.1);
    const MapDot::Frame rest = MapDot::frame(0, true);
    EXPECT_EQ(std::tuple(rest.mapOpacity, rest.dotOpacity, rest.quadrant, rest.ringOpacity), std::tuple(1.0, 1.0, -1, 0.0));
}

TEST(CardObjects, SealOutlines)
{
    // The top-left square of a wide rectangle.
    const QRectF coin = sealOutline(u"first-words"_s, QRectF(0, 0, 200, 100)).boundingRect();
    EXPECT_NEAR(coin.left(), 100.0 * 4 / 64, 1e-6);
    EXPECT_NEAR(coin.width(), 100.0 * 56 / 64, 1e-6);
    EXPECT_EQ(sealOutline(u"monologue"_s, QRectF(0, 0, 64, 64)).boundingRect(), seal_art::RorivorSeal::outline().boundingRect());
    EXPECT_EQ(sealOutline(u"no-such-seal"_s, QRectF(0, 0, 64, 64)).boundingRect(),
              seal_art::outline(seal_art::Shape::burst16).boundingRect());
}

// Drawn pixels of one object at a time, in its 128-point square at 1x.
QImage drawn(const MomentNoteContent::Object& object, double t, bool reduced)
{
    QImage image(156, 156, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::Environment env;
    {
        ui::GraphicsContext g(painter, 1, env);
        g.translate(14, 14);
        NoteObject::paint(g, object, t, reduced);
    }
    painter.end();
    return image;
}

TEST(CardObjects, DrawnAtTheirTimes)
{
    const MomentNoteContent::Object seal = MomentNoteContent::SealObject{u"streak-7"_s};
    // Before the coin turns in nothing shows; at rest the seal fills its middle.
    EXPECT_EQ(drawn(seal, 0.3, false), drawn(MomentNoteContent::SealObject{u"thousand"_s}, 0.3, false));
    EXPECT_NE(drawn(seal, 3.0, false).pixel(78, 78), qRgb(0, 0, 0));
    // Reduced motion: the same picture at every time, and no glint or halo.
    EXPECT_EQ(drawn(seal, 0.2, true), drawn(seal, 1.7, true));
    EXPECT_NE(drawn(seal, 1.7, false), drawn(seal, 3.0, false)); // the glint and halo

    // The book just passed rises from below the board: nothing of it before 0.5 s.
    const Milestone third = Milestones::shelf().at(2);
    const QImage early = drawn(MomentNoteContent::BookObject{third}, 0.4, false);
    const QImage late = drawn(MomentNoteContent::BookObject{third}, 3.0, false);
    const int litX = 14 + 14 + 2 * 28 + 16; // the lit spine's middle
    EXPECT_EQ(early.pixel(litX, 14 + 60), qRgb(0, 0, 0));
    EXPECT_NE(late.pixel(litX, 14 + 60), qRgb(0, 0, 0));
    // Never below the board.
    EXPECT_EQ(drawn(MomentNoteContent::BookObject{third}, 0.7, false).pixel(litX, 14 + 122), qRgb(0, 0, 0));

    EXPECT_NE(drawn(MomentNoteContent::MapDot{}, 3.0, false).pixel(78, 78), qRgb(0, 0, 0));
}

TEST(CardObjects, TheReadyCardShowsTheProgramsOwnIcon)
{
    // Wherever the program runs from (no theme icon installed here), its own mark is found.
    const std::optional<QImage> icon = TovikIconImage::find();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(512, 512));
    // The middle sound bar of the mark, mint on the teal tile, not an empty dark square.
    const QColor middle = QColor::fromRgb(drawn(MomentNoteContent::AppIcon{}, 3.0, false).pixel(78, 78));
    EXPECT_GT(middle.green(), 160) << middle.name().toStdString();
    const QColor tile = QColor::fromRgb(drawn(MomentNoteContent::AppIcon{}, 3.0, false).pixel(40, 100));
    EXPECT_GT(tile.green(), tile.red() + 20) << "the teal tile, " << tile.name().toStdString();
}

} // namespace
} // namespace tovik::test
