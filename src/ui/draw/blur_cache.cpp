#include "ui/draw/blur_cache.h"

#include <QHashFunctions>
#include <list>
#include <mutex>
#include <unordered_map>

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
    size_t used; // the cache's count of uses at this entry's last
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

struct Cache {
    std::mutex mutex;
    std::list<Entry> order; // most recently used first
    std::unordered_multimap<size_t, std::list<Entry>::iterator> index;
    size_t bytes = 0;
    size_t limit = kDefaultLimit;
    size_t hits = 0;
    size_t misses = 0;
    size_t uses = 0;

    void dropLast()
    {
        auto last = std::prev(order.end());
        auto [from, to] = index.equal_range(last->key);
        for (auto it = from; it != to; ++it)
            if (it->second == last) {
                index.erase(it);
                break;
            }
        bytes -= last->bytes;
        order.erase(last);
    }

    void dropTo(size_t most)
    {
        while (bytes > most && !order.empty())
            dropLast();
    }
};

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
    QImage out = source;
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
                c.order.splice(c.order.begin(), c.order, it->second);
                ++c.hits;
                return e.result;
            }
        }
        ++c.misses;
    }
    gaussianBlur(out, sigma);
    const size_t bytes = size_t(out.sizeInBytes());
    std::lock_guard lock(c.mutex);
    if (bytes > c.limit / 4)
        return out;
    c.order.push_front(Entry{key, check, sigma, source.size(), source.format(), out, bytes, ++c.uses});
    c.index.emplace(key, c.order.begin());
    c.bytes += bytes;
    c.dropTo(c.limit);
    return out;
}

Stats stats()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return {c.order.size(), c.bytes, c.hits, c.misses};
}

void clear()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.order.clear();
    c.index.clear();
    c.bytes = 0;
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
    // Every use moves its entry to the front with a higher count: the unused are the tail.
    while (!c.order.empty() && c.order.back().used <= mark)
        c.dropLast();
}

void setLimit(size_t bytes)
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.limit = bytes;
    c.dropTo(bytes);
}

} // namespace tovik::ui::blur_cache
