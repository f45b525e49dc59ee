#include "app/design/svg_path_data.h"

#include <QHash>
#include <QMutex>
#include <QTransform>

#include "ui/draw/shape.h"

namespace tovik::design::SVGPathData {

QPainterPath parse(const QString& data)
{
    return ui::parseSvgPath(data);
}

namespace {
struct Cache {
    QMutex lock;
    QHash<QString, QPainterPath> paths;
};
Cache& cache()
{
    static Cache c;
    return c;
}
} // namespace

QPainterPath cached(const QString& data)
{
    Cache& c = cache();
    QMutexLocker locker(&c.lock);
    if (auto it = c.paths.constFind(data); it != c.paths.constEnd())
        return *it;
    const QPainterPath path = parse(data);
    if (c.paths.size() > 512)
        c.paths.clear();
    c.paths.insert(data, path);
    return path;
}

int cacheSize()
{
    Cache& c = cache();
    QMutexLocker locker(&c.lock);
    return int(c.paths.size());
}

QTransform fitTransform(const QRectF& viewBox, const QRectF& rect)
{
    const double s = std::min(rect.width() / viewBox.width(), rect.height() / viewBox.height());
    QTransform t;
    t.translate(rect.center().x() - viewBox.center().x() * s, rect.center().y() - viewBox.center().y() * s);
    t.scale(s, s);
    return t;
}

} // namespace tovik::design::SVGPathData
