#include "app/seal_art/rorivor_seal.h"
#include "app/seal_art/seal_view.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tovik::test {
namespace {

using namespace Qt::StringLiterals;
namespace R = seal_art::RorivorSeal;

// Lines of one path: every move starts one.
int moves(const QPainterPath& path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        n += path.elementAt(i).isMoveTo();
    return n;
}

bool near(QPointF a, QPointF b) { return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9; }

TEST(RorivorSeal, LayerCountsOfTheFaces)
{
    EXPECT_EQ(R::layers(u"everywhere"_s, false).size(), 83u);
    EXPECT_EQ(R::layers(u"hundredth"_s, false).size(), 62u);
    EXPECT_TRUE(R::layers(u"first-words"_s, false).empty());
    for (const auto& [id, design] : R::ids()) {
        const std::vector<R::Layer> earned = R::layers(design, false);
        ASSERT_FALSE(earned.empty()) << id.toStdString();
        // The glass lies over everything.
        const QRectF glass = earned.back().path.boundingRect();
        EXPECT_NEAR(glass.left(), 11.8, 1e-9);
        EXPECT_NEAR(glass.width(), 40.4, 1e-9);
        ASSERT_TRUE(earned.back().fill);
        EXPECT_EQ(earned.back().fill->kind, R::Paint::Kind::linear);
    }
}

TEST(RorivorSeal, TracksBatonsAndDials)
{
    // Earned face: 6 bezel, 32 screw, 3 dial layers, 3 texture layers, the dial's rim,
    // then the minute track.
    const std::vector<R::Layer> hundredth = R::layers(u"hundredth"_s, false);
    EXPECT_EQ(moves(hundredth[45].path), 90);
    EXPECT_EQ(moves(hundredth[46].path), 10);
    // No sun rays but the grid (484 cells, three edges each, as two open paths) and glow.
    EXPECT_EQ(moves(hundredth[41].path), 484);
    ASSERT_TRUE(hundredth[41].clip);
    EXPECT_EQ(hundredth[43].fill->kind, R::Paint::Kind::radial);
    // Batons at 3 and 9 o'clock missing: 9 single hours and the doubled 12.
    EXPECT_EQ(moves(hundredth[48].path), 11);

    const std::vector<R::Layer> monologue = R::layers(u"monologue"_s, false);
    EXPECT_EQ(moves(monologue[45].path), 48);
    EXPECT_EQ(moves(monologue[46].path), 12);
    EXPECT_EQ(moves(monologue[48].path), 12); // no baton at 6
    // The minute hand's mint tip line comes right after its stroke.
    bool mintTip = false;
    for (const R::Layer& l : monologue)
        mintTip = mintTip || (l.stroke && l.stroke->color == QColor(0x45, 0xF0, 0xBC) && l.width == 0.75);
    EXPECT_TRUE(mintTip);

    const std::vector<R::Layer> clean = R::layers(u"clean"_s, false);
    EXPECT_DOUBLE_EQ(clean[41].opacity, 0.07); // rays
    EXPECT_EQ(moves(clean[41].path), 120);
    EXPECT_DOUBLE_EQ(R::layers(u"everywhere"_s, false)[41].opacity, 0.06);
    EXPECT_EQ(moves(clean[48].path), 13); // all twelve hours, 12 doubled
}

TEST(RorivorSeal, LockedFaceIsHollow)
{
    const std::vector<R::Layer> locked = R::layers(u"everywhere"_s, true);
    ASSERT_GE(locked.size(), 3u);
    EXPECT_EQ(locked[0].dash, (QVector<qreal>{2.2, 2.2}));
    EXPECT_TRUE(locked[0].fill && locked[0].stroke);
    EXPECT_EQ(moves(locked[2].path), 8); // the screw dots
    for (const R::Layer& l : locked) {
        EXPECT_EQ(l.blur, 0);
        if (l.fill) {
            EXPECT_EQ(l.fill->kind, R::Paint::Kind::color); // no steel, dial or glass
        }
    }
    // track (2), batons (1), three sub-dials of a circle and a line, the hands' lines.
    EXPECT_EQ(locked.size(), 3u + 2 + 1 + 6 + 1);
}

TEST(RorivorSeal, GeometryHelpers)
{
    const R::Hand h = R::hand(0, 16, 2, 2.4);
    ASSERT_EQ(h.all.elementCount(), 5);
    EXPECT_TRUE(near(h.all.elementAt(0), {32, 34.4}));
    EXPECT_TRUE(near(h.all.elementAt(1), {31, 28.48}));
    EXPECT_TRUE(near(h.all.elementAt(2), {32, 16}));
    EXPECT_TRUE(near(h.all.elementAt(3), {33, 28.48}));

    const QPainterPath digits = R::number(u"100"_s, 32, 28.8, 6.4, 1.3);
    EXPECT_NEAR(digits.elementAt(0).x, 24.876, 1e-9);
    const QRectF all = digits.boundingRect();
    EXPECT_NEAR(all.width(), 14.248, 1e-9);
    EXPECT_NEAR(all.right(), 32 + 14.248 / 2, 1e-9);

    // Flat sides 27 from the centre: top and bottom edges horizontal.
    const QRectF octagon = R::outline().boundingRect();
    EXPECT_NEAR(octagon.top(), 5, 1e-9);
    EXPECT_NEAR(octagon.height(), 54, 1e-9);
}

// The face is fitted into the smaller side and centred; an id outside the four draws
// nothing.
TEST(RorivorSeal, FittedIntoTheDrawing)
{
    const auto drawn = [](const QString& id, QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        ui::Environment env;
        {
            ui::GraphicsContext context(painter, 1, env);
            seal_art::drawSeal(context, id, true, QSizeF(size));
        }
        painter.end();
        return image;
    };
    const QImage wide = drawn(u"monologue"_s, {128, 64});
    EXPECT_EQ(qAlpha(wide.pixel(10, 32)), 0);
    EXPECT_EQ(qAlpha(wide.pixel(64, 32)), 255);
    EXPECT_EQ(qAlpha(wide.pixel(118, 32)), 0);

    QImage none(64, 64, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    QPainter painter(&none);
    R::draw(u"first-words"_s, false, painter);
    painter.end();
    EXPECT_EQ(qAlpha(none.pixel(32, 32)), 0);
}

} // namespace
} // namespace tovik::test
