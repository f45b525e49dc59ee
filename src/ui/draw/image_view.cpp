#include "ui/draw/image_view.h"

#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

#include "ui/draw/image_cache.h"
#include "ui/view/node.h"
#include "ui/render/damage.h"

namespace tovik::ui {

namespace {

class ImageNode final : public Node {
public:
    ImageNode(QImage image, ImageOptions options) : m_image(std::move(image)), m_options(options) {}

    QSizeF sizeThatFits(const ProposedSize& p, const LayoutContext&) const override
    {
        const QSizeF own = QSizeF(m_image.size()) / std::max(1.0, m_image.devicePixelRatio());
        if (!m_options.resizable)
            return own;
        if (m_options.mode == ContentMode::Fit && p.width && p.height) {
            const double s = std::min(*p.width / std::max(own.width(), 1.0), *p.height / std::max(own.height(), 1.0));
            return own * s;
        }
        return {p.width.value_or(own.width()), p.height.value_or(own.height())};
    }

    void draw(DrawContext& dc, const Placed& self) const override
    {
        if (m_image.isNull())
            return;
        QPainter& p = dc.painter();
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, m_options.highQuality);
        const QSizeF own = m_image.size();
        const QRectF f = self.frame;
        QRectF target = f;
        if (m_options.mode != ContentMode::Stretch && own.width() > 0 && own.height() > 0) {
            const double sx = f.width() / own.width(), sy = f.height() / own.height();
            const double s = m_options.mode == ContentMode::Fit ? std::min(sx, sy) : std::max(sx, sy);
            const QSizeF size = own * s;
            // Filling keeps the focus point in view: the overflow is shared by it.
            const double x = f.left() + (f.width() - size.width()) * m_options.focus.x;
            const double y = f.top() + (f.height() - size.height()) * m_options.focus.y;
            target = QRectF(QPointF(x, y), size);
            if (m_options.mode == ContentMode::Fill)
                p.setClipRect(f, Qt::IntersectClip);
        }
        p.drawImage(target, m_image);
        p.restore();
    }

    bool containsPoint(const Placed& self, const QPointF& pt) const override { return self.frame.contains(pt); }

    bool drawsLike(const ImageNode& other) const
    {
        const ImageOptions& a = m_options;
        const ImageOptions& b = other.m_options;
        return a.resizable == b.resizable && a.mode == b.mode && a.focus.x == b.focus.x && a.focus.y == b.focus.y &&
               a.highQuality == b.highQuality && m_image == other.m_image;
    }

private:
    QImage m_image;
    ImageOptions m_options;
};

const damage::Register<ImageNode> kImageNode{
    {.same = [](const Placed& a, const Placed& b) {
         return static_cast<const ImageNode&>(*a.node).drawsLike(static_cast<const ImageNode&>(*b.node));
     }}};

} // namespace

QImage loadImage(const QString& path, const QSize& svgSize)
{
    // Icons and pictures of the pages at their drawn sizes.
    static ImageCache cache(16 << 20);
    const QString key = path + u'|' + QString::number(svgSize.width()) + u'x' + QString::number(svgSize.height());
    if (std::optional<QImage> hit = cache.find(key))
        return *hit;
    QImage image;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(path);
        if (svg.isValid()) {
            const QSize size = svgSize.isValid() ? svgSize : svg.defaultSize();
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            svg.render(&p);
        }
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    if (!image.isNull())
        cache.insert(key, image);
    return image;
}

View ImageView(const QImage& image, ImageOptions options)
{
    return View(std::make_shared<ImageNode>(image, options));
}

View ImageFile(const QString& path, ImageOptions options)
{
    return ImageView(loadImage(path), options);
}

} // namespace tovik::ui
