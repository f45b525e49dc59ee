#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <optional>

namespace tovik::ui {

// Images read or drawn once and drawn again (icons, seals, pictures), kept up to a budget
// in bytes: the least recently used go first, and an image larger than the budget is
// handed back but not kept. Every cache of this kind empties at once with forgetAll(),
// when no window of the program shows. Safe to use from worker threads.
class ImageCache {
public:
    explicit ImageCache(qsizetype budgetBytes);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::optional<QImage> find(const QString& key);
    void insert(const QString& key, const QImage& image);
    void clear();
    qsizetype bytes() const;

    // Empties every image cache; the bytes all of them hold, for tests and benchmarks.
    static void forgetAll();
    static qsizetype allBytes();
    // A point in the uses of every image cache, and the release of the images none found
    // or kept since one: what a page left a while ago showed, while the page shown keeps its own.
    static quint64 mark();
    static void forgetUnusedSince(quint64 mark);

private:
    void forgetUnused(quint64 mark);

    mutable QMutex m_lock;
    QCache<QString, QImage> m_images;
    QHash<QString, quint64> m_used; // each key's last use
};

} // namespace tovik::ui
