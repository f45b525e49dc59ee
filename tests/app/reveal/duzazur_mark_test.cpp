#include "app/design/duzazur_geometry.h"

#include <gtest/gtest.h>

namespace tovik::test {
namespace {

TEST(DuzazurGeometry, DrawAndDotLimits)
{
    EXPECT_TRUE(DuzazurGeometry::arc(false, 0, 0).isEmpty());
    EXPECT_TRUE(DuzazurGeometry::arc(false, -1, 0).isEmpty());
    EXPECT_EQ(DuzazurGeometry::arc(true, 2, 0).boundingRect(), DuzazurGeometry::arc(true, 1, 0).boundingRect());
    EXPECT_EQ(DuzazurGeometry::arc(true, 1, 5).boundingRect(), DuzazurGeometry::arc(true, 1, 1).boundingRect());
    EXPECT_TRUE(DuzazurGeometry::dot(true, -1).boundingRect().isEmpty());
    EXPECT_DOUBLE_EQ(DuzazurGeometry::dot(false, 1).boundingRect().width(), 19);
}

TEST(DuzazurGeometry, ATightLightMarkFillsItsOwnBoxAndAWideFrameCentresIt)
{
    const QTransform tight = DuzazurGeometry::transform(QRectF(0, 0, 82, 45.5), false, true);
    const QRectF box = tight.mapRect(QRectF(9, 25, 82, 45.5));
    EXPECT_NEAR(box.left(), 0, 1e-9);
    EXPECT_NEAR(box.top(), 0, 1e-9);
    EXPECT_NEAR(box.width(), 82, 1e-9);
    EXPECT_NEAR(box.height(), 45.5, 1e-9);
    const QTransform wide = DuzazurGeometry::transform(QRectF(0, 0, 300, 100), true, false);
    const QRectF square = wide.mapRect(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(square.left(), 100, 1e-9);
    EXPECT_NEAR(square.width(), 100, 1e-9);
}

} // namespace
} // namespace tovik::test
