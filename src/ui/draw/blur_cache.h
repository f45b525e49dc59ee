#pragma once

#include <QImage>
#include <cstddef>

namespace tovik::ui {

// Blurred images kept by what went into them: the same source pixels (size, format and
// a fingerprint of every byte: a shadow's shape, colour and device pixel ratio are all
// in them) blurred with the same standard deviation give the image made the first time.
// Views that draw a shadow or a blur on every frame blur it once. Only what is drawn again
// stays: a new blur is kept on trial in a sixteenth of the budget, the newest pushing the
// oldest out, and joins the kept ones when found there a second or more after it was made
// (or when its source comes back after its trial ended), so content that changes from frame
// to frame never fills the cache.
// Bounded by bytes, the least recently used going first; safe to use from worker threads
// (posters render off the main one).
namespace blur_cache {

// The source blurred by gaussianBlur(), from the cache when it holds the same source.
QImage blurred(const QImage& source, double sigma);

// What the cache holds now, for tests and benchmarks.
struct Stats {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    std::size_t hits = 0;
    std::size_t misses = 0;
};
Stats stats();
void clear();
// A point in the cache's uses, and the release of every image not used since one: what a
// page left a while ago blurred, while the page shown keeps its own.
std::size_t mark();
void forgetUnusedSince(std::size_t mark);
// The most the cache holds (its blurred images, kept and on trial); a smaller limit drops
// the oldest entries at once. An image larger than a quarter of it is blurred but not kept.
void setLimit(std::size_t bytes);
constexpr std::size_t kDefaultLimit = std::size_t(32) << 20;

} // namespace blur_cache

} // namespace tovik::ui
