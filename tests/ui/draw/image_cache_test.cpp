#include <gtest/gtest.h>

#include "ui/draw/blur_cache.h"
#include "ui/draw/image_cache.h"

using namespace tovik::ui;

namespace {

QImage square(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image; // side * side * 4 bytes
}

// The budget is in bytes: what is used least recently goes first once it is passed, and
// an image larger than the whole budget is not kept at all.
TEST(ImageCache, KeepsImagesWithinItsBudgetInBytes)
{
    ImageCache cache(3 * 100 * 100 * 4);
    cache.insert(QStringLiteral("a"), square(100));
    cache.insert(QStringLiteral("b"), square(100));
    cache.insert(QStringLiteral("c"), square(100));
    EXPECT_EQ(cache.bytes(), 3 * 40000);
    ASSERT_TRUE(cache.find(QStringLiteral("a"))); // now the most recently used
    cache.insert(QStringLiteral("d"), square(100));
    EXPECT_TRUE(cache.find(QStringLiteral("a")));
    EXPECT_FALSE(cache.find(QStringLiteral("b")));
    EXPECT_EQ(cache.bytes(), 3 * 40000);

    cache.insert(QStringLiteral("huge"), square(200));
    EXPECT_FALSE(cache.find(QStringLiteral("huge")));
    EXPECT_LE(cache.bytes(), 3 * 40000);
    const std::optional<QImage> kept = cache.find(QStringLiteral("d"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->pixel(5, 5), square(1).pixel(0, 0));
}

// With no window showing, every image cache of the program empties at once.
TEST(ImageCache, ForgetAllEmptiesEveryCache)
{
    ImageCache icons(1 << 20);
    ImageCache seals(1 << 20);
    icons.insert(QStringLiteral("icon"), square(10));
    seals.insert(QStringLiteral("seal"), square(20));
    EXPECT_GE(ImageCache::allBytes(), 400 + 1600);
    ImageCache::forgetAll();
    EXPECT_EQ(icons.bytes(), 0);
    EXPECT_EQ(seals.bytes(), 0);
    EXPECT_FALSE(icons.find(QStringLiteral("icon")));
}

} // namespace

// A page left a while ago: the images not found or kept since the switch go, in every
// cache, and those the page shown uses stay. The blurred shadows go the same way.
TEST(ImageCache, WhatWasNotUsedSinceAMarkGoesAndTheRestStays)
{
    ImageCache icons(1 << 20);
    ImageCache seals(1 << 20);
    icons.insert(QStringLiteral("left"), square(10));
    seals.insert(QStringLiteral("left seal"), square(10));
    icons.insert(QStringLiteral("shown"), square(10));
    const quint64 mark = ImageCache::mark();
    ASSERT_TRUE(icons.find(QStringLiteral("shown")));
    seals.insert(QStringLiteral("new seal"), square(10));
    ImageCache::forgetUnusedSince(mark);
    EXPECT_FALSE(icons.find(QStringLiteral("left")));
    EXPECT_FALSE(seals.find(QStringLiteral("left seal")));
    EXPECT_TRUE(icons.find(QStringLiteral("shown")));
    EXPECT_TRUE(seals.find(QStringLiteral("new seal")));
    EXPECT_EQ(icons.bytes() + seals.bytes(), 2 * 400);

    blur_cache::clear();
    const QImage left = square(12), shown = square(14);
    blur_cache::blurred(left, 2);
    blur_cache::blurred(shown, 2);
    const size_t blurMark = blur_cache::mark();
    blur_cache::blurred(shown, 2);
    blur_cache::forgetUnusedSince(blurMark);
    EXPECT_EQ(blur_cache::stats().entries, 1u);
    const size_t misses = blur_cache::stats().misses;
    blur_cache::blurred(shown, 2);
    EXPECT_EQ(blur_cache::stats().misses, misses) << "the shadow still shown is kept";
}
