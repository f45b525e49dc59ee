#include "ui/draw/blur_cache.h"

#include <QHashFunctions>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <unordered_map>

#include "core/concurrency/clock.h"
#include "core/memory/own_pages.h"
#include "ui/draw/blur.h"

namespace tovik::ui::blur_cache {

namespace {

// A source is known by two hashes of its every byte under different seeds, with its size,
// format and the deviation: 128 bits that two different shadows do not share, where a copy
// of each source kept for comparison doubled what the cache holds.
struct Entry {
    size_t key;
    size_t check;
    double sigma;
    QSize size;
    QImage::Format format;
    QImage result;
    size_t bytes;
    size_t used;  // the cache's count of uses at this entry's last
    double made;  // uptime when it was blurred
    bool kept = false;
};

size_t keyOf(const QImage& image, double sigma, size_t seed)
{
    size_t h = qHash(sigma, seed);
    h = qHashMulti(h, image.width(), image.height(), int(image.format()));
    const qsizetype row = qsizetype(image.width()) * image.depth() / 8;
    if (row == image.bytesPerLine())
        return qHashBits(image.constBits(), size_t(image.sizeInBytes()), h);
    for (int y = 0; y < image.height(); ++y)
        h = qHashBits(image.constScanLine(y), size_t(row), h);
    return h;
}

constexpr size_t keySeed = 0x9e3779b97f4a7c15ULL;
constexpr size_t checkSeed = 0xc2b2ae3d27d4eb4fULL;

// Content that moves or changes (a floating chip at a new fraction of a pixel each frame, a
// caption typing out) gives a new source on every frame, drawn for a few frames (where the
// motion eases) and never again. So a new blur is first kept on trial, in a small part of
// the budget that the newest push the oldest out of; found there a second or more after it
// was made, it is kept with the rest. The keys of those that left the trial are remembered
// (a few bytes each): a source seen again after that is one that comes back, and is kept
// at once.
constexpr double kTrialSeconds = 1.0;
constexpr size_t kTrialShare = 16; // of the limit
constexpr size_t kRememberedKeys = 4096;

struct Cache {
    std::mutex mutex;
    std::list<Entry> kept;  // most recently used first
    std::list<Entry> trial; // newest first
    std::unordered_multimap<size_t, std::list<Entry>::iterator> index;
    std::deque<size_t> seenOrder; // oldest first
    std::unordered_map<size_t, int> seen;
    size_t keptBytes = 0;
    size_t trialBytes = 0;
    size_t limit = kDefaultLimit;
    size_t hits = 0;
    size_t misses = 0;
    size_t uses = 0;

    static size_t seenKey(const Entry& e) { return e.key ^ (e.check * 0x9e3779b97f4a7c15ULL); }

    void remember(size_t key)
    {
        ++seen[key];
        seenOrder.push_back(key);
        if (seenOrder.size() <= kRememberedKeys)
            return;
        const auto oldest = seen.find(seenOrder.front());
        if (oldest != seen.end() && --oldest->second == 0)
            seen.erase(oldest);
        seenOrder.pop_front();
    }

    bool seenBefore(size_t key) { return seen.erase(key) > 0; }

    void unindex(std::list<Entry>::iterator entry)
    {
        auto [from, to] = index.equal_range(entry->key);
        for (auto it = from; it != to; ++it)
            if (it->second == entry) {
                index.erase(it);
                return;
            }
    }

    void drop(std::list<Entry>& from, std::list<Entry>::iterator entry)
    {
        unindex(entry);
        if (entry->kept) {
            keptBytes -= entry->bytes;
        } else {
            trialBytes -= entry->bytes;
            remember(seenKey(*entry));
        }
        from.erase(entry);
    }

    size_t trialLimit() const { return limit / kTrialShare; }

    // The trial holds at least its newest entry, so that a large source drawn on the
    // next frame too is found there.
    void fit()
    {
        while (trialBytes > trialLimit() && trial.size() > 1)
            drop(trial, std::prev(trial.end()));
        while (keptBytes + trialBytes > limit && !kept.empty())
            drop(kept, std::prev(kept.end()));
        while (keptBytes + trialBytes > limit && !trial.empty())
            drop(trial, std::prev(trial.end()));
    }

    void keep(std::list<Entry>::iterator entry)
    {
        entry->kept = true;
        trialBytes -= entry->bytes;
        keptBytes += entry->bytes;
        kept.splice(kept.begin(), trial, entry);
    }
};

// A copy of the source in pages of its own, to be blurred in place and kept: the cache's
// images come and go by the hundred while the window lives, and each goes back to the
// system as it is dropped instead of leaving a hole in the heap for the small allocations
// made meanwhile to pin. Small ones, and any the system has no pages for, are ordinary copies.
QImage copyInOwnPages(const QImage& source)
{
    constexpr qsizetype kSmallest = 16 << 10;
    if (source.sizeInBytes() < kSmallest || source.format() != QImage::Format_ARGB32_Premultiplied)
        return source.copy();
    const auto bytes = size_t(source.sizeInBytes());
    void* block = OwnPages::take(bytes);
    if (!block)
        return source.copy();
    std::memcpy(block, source.constBits(), bytes);
    struct Pages {
        void* block;
        size_t bytes;
    };
    QImage out(static_cast<uchar*>(block), source.width(), source.height(), source.bytesPerLine(), source.format(),
               [](void* info) {
                   auto* pages = static_cast<Pages*>(info);
                   OwnPages::release(pages->block, pages->bytes);
                   delete pages;
               },
               new Pages{block, bytes});
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

Cache& cache()
{
    static auto* c = new Cache; // never destroyed: worker threads may blur at exit
    return *c;
}

} // namespace

QImage blurred(const QImage& source, double sigma)
{
    // Nothing to blur: neither hashed nor kept (a blur easing out passes through such sizes).
    if (source.isNull() || blurChangesNothing(sigma))
        return source;
    const size_t key = keyOf(source, sigma, keySeed);
    const size_t check = keyOf(source, sigma, checkSeed);
    Cache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto [from, to] = c.index.equal_range(key);
        for (auto it = from; it != to; ++it) {
            Entry& e = *it->second;
            if (e.check == check && e.sigma == sigma && e.size == source.size() && e.format == source.format()) {
                e.used = ++c.uses;
                if (e.kept)
                    c.kept.splice(c.kept.begin(), c.kept, it->second);
                else if (Clock::current().uptime() - e.made >= kTrialSeconds)
                    c.keep(it->second);
                ++c.hits;
                return e.result;
            }
        }
        ++c.misses;
    }
    QImage out = copyInOwnPages(source);
    gaussianBlur(out, sigma);
    const size_t bytes = size_t(out.sizeInBytes());
    std::lock_guard lock(c.mutex);
    if (bytes > c.limit / 4)
        return out;
    Entry entry{key, check, sigma, source.size(), source.format(), out, bytes, ++c.uses, Clock::current().uptime()};
    if (c.seenBefore(Cache::seenKey(entry))) {
        entry.kept = true;
        c.kept.push_front(std::move(entry));
        c.index.emplace(key, c.kept.begin());
        c.keptBytes += bytes;
    } else {
        c.trial.push_front(std::move(entry));
        c.index.emplace(key, c.trial.begin());
        c.trialBytes += bytes;
    }
    c.fit();
    return out;
}

Stats stats()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return {c.kept.size() + c.trial.size(), c.keptBytes + c.trialBytes, c.hits, c.misses};
}

void clear()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.kept.clear();
    c.trial.clear();
    c.index.clear();
    c.seen.clear();
    c.seenOrder.clear();
    c.keptBytes = 0;
    c.trialBytes = 0;
    c.hits = 0;
    c.misses = 0;
}

size_t mark()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.uses;
}

void forgetUnusedSince(size_t mark)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    // Every use moves a kept entry to the front with a higher count: the unused are the tail.
    while (!c.kept.empty() && c.kept.back().used <= mark)
        c.drop(c.kept, std::prev(c.kept.end()));
    for (auto it = c.trial.begin(); it != c.trial.end();) {
        const auto next = std::next(it);
        if (it->used <= mark)
            c.drop(c.trial, it);
        it = next;
    }
}

void setLimit(size_t bytes)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.limit = bytes;
    c.fit();
}

} // namespace tovik::ui::blur_cache
