#include <gtest/gtest.h>

#include "../support.h"
#include "ui/draw/kept_image.h"
#include "ui/draw/shape.h"
#include "ui/render/fast_paths.h"

using namespace tovik::ui;
using namespace tovik::ui::test;

namespace {

// Overlapping translucent pieces, one reaching 6 points past its frame on the right.
View ground(const QString& key)
{
    return keptImage(ZStack({Shape::roundedRect(9).fill(Color::rgb(30, 50, 80, 0.8)).offset(6, 0),
                             Shape::roundedRect(9).fill(Color::rgb(50, 60, 66, 0.9)),
                             Shape::roundedRect(9).strokeBorder(Color::white(0.3), 1)})
                         .frame(70, 40),
                     key, EdgeInsets{0, 0, 0, 6});
}

// The ground at a position and scale, with its image made and copied: over a clear ground the
// copy is what drawing the pieces one by one gives, and a whole-pixel move reuses the image;
// a fractional scale, or an opacity, draws the pieces themselves and keeps nothing.
TEST(KeptImage, CopiesWhatThePiecesDrawAndOnlyWhereTheyLineUp)
{
    FastPathScope keeping(FastPath::keptImages, true);
    struct Case {
        const char* name;
        double scale, dx, opacity;
        qsizetype kept;
    };
    const Case cases[] = {
        {"at rest", 2, 0, 1, 1},
        {"a fraction of a pixel in", 2, 0.3, 1, 1},
        {"a whole pixel further", 2, 0.8, 1, 0}, // the image made for 0.3 serves
        {"through an opacity", 2, 0, 0.5, 0},
    };
    kept_images::forget();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frame = [&](const QString& key) {
            return renderImage(ground(key).offset(c.dx, 0).opacity(c.opacity).padding(10), {.scale = c.scale});
        };
        const QImage direct = frame(QString()); // an empty key never keeps
        const qsizetype before = kept_images::count(QStringLiteral("g"));
        const QImage first = frame(QStringLiteral("g")), second = frame(QStringLiteral("g")), third = frame(QStringLiteral("g"));
        EXPECT_EQ(kept_images::count(QStringLiteral("g")) - before, c.kept);
        EXPECT_EQ(first, direct);
        EXPECT_EQ(second, direct);
        EXPECT_EQ(third, direct);
    }
    EXPECT_EQ(kept_images::count(QString()), 2);
    kept_images::forget(QStringLiteral("g"));
    EXPECT_EQ(kept_images::count(QString()), 0);
}

} // namespace
