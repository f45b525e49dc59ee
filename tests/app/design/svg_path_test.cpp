#include <gtest/gtest.h>

#include <QPainterPath>
#include <QTransform>

#include "app/design/svg_icon.h"
#include "app/design/svg_path_data.h"

using namespace tovik::design;

namespace {

// The path's elements as (type, x, y), rounded to thousandths.
std::vector<std::tuple<int, double, double>> elements(const QPainterPath& p)
{
    std::vector<std::tuple<int, double, double>> out;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        out.emplace_back(int(e.type), std::round(e.x * 1000) / 1000, std::round(e.y * 1000) / 1000);
    }
    return out;
}

constexpr int Move = QPainterPath::MoveToElement;
constexpr int Line = QPainterPath::LineToElement;
constexpr int Curve = QPainterPath::CurveToElement;
constexpr int Data = QPainterPath::CurveToDataElement;

int curves(const QPainterPath& p)
{
    int n = 0;
    for (int i = 0; i < p.elementCount(); ++i)
        n += p.elementAt(i).type == QPainterPath::CurveToElement;
    return n;
}

} // namespace

TEST(SvgPathData, CommandsNumbersAndWhereMalformedDataStops)
{
    using E = std::vector<std::tuple<int, double, double>>;
    const std::vector<std::pair<QString, E>> cases = {
        {QString(), {}},
        {QStringLiteral(" ,\t\n "), {}},
        {QStringLiteral("10 10 20 20"), {{Move, 10, 10}, {Line, 20, 20}}},
        {QStringLiteral("M10 10 20 20 30 30"), {{Move, 10, 10}, {Line, 20, 20}, {Line, 30, 30}}},
        {QStringLiteral("m1 1 2 2"), {{Move, 1, 1}, {Line, 3, 3}}},
        {QStringLiteral("M0 0 L10 10 X 5 5"), {{Move, 0, 0}, {Line, 10, 10}}},
        {QStringLiteral("M0 0 L1.5.5 10-5"), {{Move, 0, 0}, {Line, 1.5, 0.5}, {Line, 10, -5}}},
        {QStringLiteral("M2e-3 5. L.5 0"), {{Move, 0.002, 5}, {Line, 0.5, 0}}},
        {QStringLiteral("M0 0 H5 V6 h1 v-2"), {{Move, 0, 0}, {Line, 5, 0}, {Line, 5, 6}, {Line, 6, 6}, {Line, 6, 4}}},
        {QStringLiteral("M0 0 L - 5"), {{Move, 0, 0}}},
        {QStringLiteral("M0 0 L5 5 Z L9 9"), {{Move, 0, 0}, {Line, 5, 5}, {Line, 0, 0}, {Move, 0, 0}, {Line, 9, 9}}},
        // A closepath takes no numbers: numbers after it end the parse.
        {QStringLiteral("M0 0 L5 5 Z 5 5"), {{Move, 0, 0}, {Line, 5, 5}, {Line, 0, 0}}},
        // A number too large for a double is no number.
        {QStringLiteral("M0 0 L1e999 5"), {{Move, 0, 0}}},
        {QStringLiteral("M0 0 L1e 5"), {{Move, 0, 0}}},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(elements(SVGPathData::parse(data)), expected) << data.toStdString();
}

TEST(SvgPathData, SmoothCurvesReflectTheRememberedControl)
{
    // The first control of S is the reflected (2, 2) through (3, 3); after L it is the current point.
    auto e = elements(SVGPathData::parse(QStringLiteral("M0 0 C1 1 2 2 3 3 S5 5 6 6")));
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[4], std::make_tuple(Curve, 4.0, 4.0));
    e = elements(SVGPathData::parse(QStringLiteral("M0 0 L3 3 S5 5 6 6")));
    EXPECT_EQ(e[2], std::make_tuple(Curve, 3.0, 3.0));
    // T after Q: control (3, -1); Qt stores quadratics as cubics, so check the curve's end and shape.
    const QPainterPath t = SVGPathData::parse(QStringLiteral("M0 0 Q1 1 2 0 T4 0"));
    EXPECT_NEAR(t.pointAtPercent(0.75).y(), SVGPathData::parse(QStringLiteral("M0 0 Q1 1 2 0 Q3 -1 4 0")).pointAtPercent(0.75).y(), 1e-6);
    EXPECT_EQ(t.currentPosition(), QPointF(4, 0));
}

TEST(SvgPathData, ArcsBecomeQuarterSegmentsAndDegenerateArcsDoNotHang)
{
    EXPECT_EQ(curves(SVGPathData::parse(QStringLiteral("M0 10 A10 10 0 0 1 20 10"))), 2);
    EXPECT_EQ(curves(SVGPathData::parse(QStringLiteral("M0 10 A10 10 0 0 1 10 0"))), 1);
    const QPainterPath half = SVGPathData::parse(QStringLiteral("M0 10 A10 10 0 0 1 20 10"));
    EXPECT_NEAR(half.boundingRect().top(), 0, 0.01); // sweep 1 goes over the top (y down)

    // End equals start: nothing; a zero radius: a line; radii too small: scaled up to fit.
    EXPECT_EQ(SVGPathData::parse(QStringLiteral("M5 5 A3 3 0 0 1 5 5")).elementCount(), 1);
    EXPECT_EQ(elements(SVGPathData::parse(QStringLiteral("M0 0 A0 4 0 0 1 8 0"))), (std::vector<std::tuple<int, double, double>>{{Move, 0, 0}, {Line, 8, 0}}));
    const QPainterPath small = SVGPathData::parse(QStringLiteral("M0 0 A1 1 0 0 1 10 0"));
    EXPECT_NEAR(small.boundingRect().height(), 5, 0.01);
    EXPECT_EQ(small.currentPosition(), QPointF(10, 0));
    // Compact flags: large-arc 1, sweep 0, end (10, 10).
    EXPECT_EQ(SVGPathData::parse(QStringLiteral("M0 0 A5 5 0 10 10 10")).currentPosition(), QPointF(10, 10));

    // Numbers at the edges of double precision leave no finite geometry (the radii scale
    // up to infinity): the arc draws nothing, the parse goes on from its end point, and
    // it returns at once instead of counting endless segments.
    const QPainterPath huge = SVGPathData::parse(QStringLiteral("M0 0 A1e-300 1e-300 0 0 1 1e300 1e300 L5 5"));
    EXPECT_EQ(huge.currentPosition(), QPointF(5, 5));
    EXPECT_EQ(curves(huge), 0);
    for (int i = 0; i < huge.elementCount(); ++i) {
        EXPECT_TRUE(std::isfinite(huge.elementAt(i).x));
        EXPECT_TRUE(std::isfinite(huge.elementAt(i).y));
    }
}

TEST(SvgPathData, TheCacheEmptiesItselfPastFiveHundredAndTwelveTexts)
{
    // Fill the cache with texts of this test only until it resets, then count on from there.
    int i = 0;
    int previous = SVGPathData::cacheSize();
    for (;; ++i) {
        SVGPathData::cached(QStringLiteral("M0 0 L%1 0 fill").arg(i));
        const int now = SVGPathData::cacheSize();
        if (now < previous)
            break;
        previous = now;
    }
    EXPECT_EQ(previous, 513);
    EXPECT_EQ(SVGPathData::cacheSize(), 1);
    for (int k = 1; k < 513; ++k)
        SVGPathData::cached(QStringLiteral("M0 0 L%1 1 count").arg(k));
    EXPECT_EQ(SVGPathData::cacheSize(), 513); // the 513th stays
    SVGPathData::cached(QStringLiteral("M0 0 L1 1 the514th"));
    EXPECT_EQ(SVGPathData::cacheSize(), 1);
    // A repeated text is the same path.
    EXPECT_EQ(SVGPathData::cached(QStringLiteral("M0 0 L1 1 the514th")), SVGPathData::parse(QStringLiteral("M0 0 L1 1")));
}

TEST(SvgIcons, BuiltTextsAndFitting)
{
    EXPECT_EQ(SVGIcon::circle(10, 10, 7), QStringLiteral("M3.0 10.0 A7.0 7.0 0 1 0 17.0 10.0 A7.0 7.0 0 1 0 3.0 10.0 Z"));
    EXPECT_EQ(SVGIcon::setPill().d,
              QStringLiteral("M6.0 6.5 H14.0 A3.5 3.5 0 0 1 17.5 10.0 V10.0 A3.5 3.5 0 0 1 14.0 13.5 H6.0 A3.5 3.5 0 0 1 2.5 10.0 V10.0 "
                             "A3.5 3.5 0 0 1 6.0 6.5 Z M7.5 9 V11 M10 8.2 V11.8 M12.5 9 V11"));
    EXPECT_EQ(SVGIcon::setAccount().d,
              QStringLiteral("M2.5 10.0 A7.5 7.5 0 1 0 17.5 10.0 A7.5 7.5 0 1 0 2.5 10.0 Z M7.4 8.4 A2.6 2.6 0 1 0 12.6 8.4 A2.6 2.6 0 1 0 "
                             "7.4 8.4 Z M5.3 15.2 C6.4 13.4 8 12.6 10 12.6 C12 12.6 13.6 13.4 14.7 15.2"));
    EXPECT_EQ(SVGIcon::mic().d,
              QStringLiteral("M10.0 2.8 H10.0 A2.5 2.5 0 0 1 12.5 5.3 V9.3 A2.5 2.5 0 0 1 10.0 11.8 H10.0 A2.5 2.5 0 0 1 7.5 9.3 V5.3 A2.5 "
                             "2.5 0 0 1 10.0 2.8 Z M4.8 9.6 A5.2 5.2 0 0 0 15.2 9.6 M10 14.8 V17.2"));
    EXPECT_TRUE(SVGIcon::copy().d.startsWith(QStringLiteral(
        "M9.0 7.0 H14.0 A2.0 2.0 0 0 1 16.0 9.0 V14.0 A2.0 2.0 0 0 1 14.0 16.0 H9.0 A2.0 2.0 0 0 1 7.0 14.0 V9.0 A2.0 2.0 0 0 1 9.0 7.0 Z")));
    EXPECT_TRUE(SVGIcon::more().filled);
    EXPECT_EQ(SVGIcon::close(), SVGIcon::close());

    // The pill and the microphone: one closed outline, then their open strokes.
    for (const SVGIcon* icon : {&SVGIcon::setPill(), &SVGIcon::mic()}) {
        const QList<QPolygonF> polygons = SVGPathData::parse(icon->d).toSubpathPolygons();
        ASSERT_GE(polygons.size(), 2) << icon->d.toStdString();
        EXPECT_EQ(polygons.first().first(), polygons.first().last());
        EXPECT_NE(polygons.last().first(), polygons.last().last());
    }

    // A 20 × 20 box in a 40 × 20 rectangle: drawn 20 × 20, with 10-point bands.
    const QRectF fitted = SVGPathData::fitTransform(QRectF(0, 0, 20, 20), QRectF(0, 0, 40, 20)).mapRect(QRectF(0, 0, 20, 20));
    EXPECT_EQ(fitted, QRectF(10, 0, 20, 20));
}
