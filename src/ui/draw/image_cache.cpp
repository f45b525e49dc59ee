#include "ui/draw/image_cache.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace tovik::ui {

namespace {

struct Registry {
    QMutex lock;
    std::vector<ImageCache*> caches;
};

// Made before the first cache and so gone after the last one.
Registry& registry()
{
    static Registry r;
    return r;
}

std::atomic<quint64> g_uses{0};

} // namespace

ImageCache::ImageCache(qsizetype budgetBytes)
    : m_images(budgetBytes)
{
    Registry& r = registry();
    const QMutexLocker held(&r.lock);
    r.caches.push_back(this);
}

ImageCache::~ImageCache()
{
    Registry& r = registry();
    const QMutexLocker held(&r.lock);
    r.caches.erase(std::remove(r.caches.begin(), r.caches.end(), this), r.caches.end());
}

std::optional<QImage> ImageCache::find(const QString& key)
{
    const QMutexLocker held(&m_lock);
    if (const QImage* hit = m_images.object(key)) {
        m_used.insert(key, ++g_uses);
        return *hit;
    }
    return std::nullopt;
}

void ImageCache::insert(const QString& key, const QImage& image)
{
    const QMutexLocker held(&m_lock);
    // QCache deletes what it does not keep.
    m_images.insert(key, new QImage(image), std::max<qsizetype>(image.sizeInBytes(), 1));
    m_used.insert(key, ++g_uses);
}

void ImageCache::clear()
{
    const QMutexLocker held(&m_lock);
    m_images.clear();
    m_used.clear();
}

void ImageCache::forgetUnused(quint64 mark)
{
    const QMutexLocker held(&m_lock);
    for (auto it = m_used.begin(); it != m_used.end();) {
        // A key the cache let go of itself is forgotten here too.
        if (it.value() <= mark || !m_images.contains(it.key())) {
            m_images.remove(it.key());
            it = m_used.erase(it);
        } else {
            ++it;
        }
    }
}

quint64 ImageCache::mark()
{
    return g_uses.load();
}

void ImageCache::forgetUnusedSince(quint64 mark)
{
    Registry& r = registry();
    const QMutexLocker held(&r.lock);
    for (ImageCache* cache : r.caches)
        cache->forgetUnused(mark);
}

qsizetype ImageCache::bytes() const
{
    const QMutexLocker held(&m_lock);
    return m_images.totalCost();
}

void ImageCache::forgetAll()
{
    Registry& r = registry();
    const QMutexLocker held(&r.lock);
    for (ImageCache* cache : r.caches)
        cache->clear();
}

qsizetype ImageCache::allBytes()
{
    Registry& r = registry();
    const QMutexLocker held(&r.lock);
    qsizetype total = 0;
    for (const ImageCache* cache : r.caches)
        total += cache->bytes();
    return total;
}

} // namespace tovik::ui
