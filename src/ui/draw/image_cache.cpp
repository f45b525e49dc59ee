#include "ui/draw/image_cache.h"

#include <algorithm>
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
    if (const QImage* hit = m_images.object(key))
        return *hit;
    return std::nullopt;
}

void ImageCache::insert(const QString& key, const QImage& image)
{
    const QMutexLocker held(&m_lock);
    // QCache deletes what it does not keep.
    m_images.insert(key, new QImage(image), std::max<qsizetype>(image.sizeInBytes(), 1));
}

void ImageCache::clear()
{
    const QMutexLocker held(&m_lock);
    m_images.clear();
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
