#include "ui/text/large_glyphs.h"
#include "ui/render/fast_paths.h"
#include "ui/render/fill_thread.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <cmath>

namespace tovik::ui::large_glyphs {

namespace {

// Positions are kept to an eighth of a device pixel: the edge of a glyph moves by at most
// a sixteenth of a pixel, which no eye tells from the exact fill.
constexpr int kSteps = 8;
// Past this many bytes of images the thread's kept glyphs are dropped and made again.
constexpr qsizetype kMostBytes = 24 << 20;

struct Key {
    QString family, style;
    double pixelSize = 0;
    int weight = 0;
    quint32 glyph = 0;
    double scale = 0;
    QRgb colour = 0;
    int phaseX = 0, phaseY = 0;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.style, k.pixelSize, k.weight, k.glyph, k.scale, k.colour, k.phaseX, k.phaseY);
}

// A glyph's image and where its top-left pixel lies from the whole pixel under its origin.
struct Kept {
    QImage image;
    QPoint offset;
    bool blank = false; // nothing to draw: a space
};

struct Store {
    QHash<Key, Kept> glyphs;
    qsizetype bytes = 0;
};

Store& store()
{
    thread_local Store s;
    return s;
}

const Kept& kept(const QRawFont& font, quint32 glyph, double scale, const QColor& opaque, int phaseX, int phaseY)
{
    Store& s = store();
    const Key key{font.familyName(), font.styleName(), font.pixelSize(), font.weight(), glyph, scale, opaque.rgba(), phaseX, phaseY};
    if (const auto found = s.glyphs.constFind(key); found != s.glyphs.cend())
        return *found;
    if (s.bytes > kMostBytes) {
        s.glyphs.clear();
        s.bytes = 0;
    }
    const QPointF phase(double(phaseX) / kSteps, double(phaseY) / kSteps);
    QTransform device;
    device.translate(phase.x(), phase.y());
    device.scale(scale, scale);
    const QPainterPath outline = device.map(font.pathForGlyph(glyph));
    Kept made;
    made.blank = outline.isEmpty() && font.boundingRect(glyph).isEmpty();
    const QRect box = outline.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (!outline.isEmpty() && !box.isEmpty()) {
        made.offset = box.topLeft();
        made.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        QPainter p(&made.image);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-box.topLeft());
        p.fillPath(outline, opaque);
        p.end();
        s.bytes += made.image.sizeInBytes();
    }
    return *s.glyphs.insert(key, std::move(made));
}

} // namespace

bool wanted(const QPainter& painter, const QGlyphRun& run)
{
    if (!fastPathOn(FastPath::largeGlyphs))
        return false;
    const QTransform& t = painter.worldTransform();
    if (t.type() > QTransform::TxScale || std::abs(t.m11() - t.m22()) > 1e-9 || t.m11() <= 0)
        return false;
    if (run.overline() || run.underline() || run.strikeOut() || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    return run.rawFont().pixelSize() * t.m11() > kFromPixels;
}

void draw(QPainter& painter, const QPointF& at, const QGlyphRun& run, const QColor& colour)
{
    const QTransform t = painter.worldTransform();
    const double scale = t.m11();
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QColor opaque = colour;
    opaque.setAlpha(255);
    // The whole pixel and the eighth within it a glyph's origin rounds to.
    const auto split = [](double v) {
        const long steps = std::lround(v * kSteps);
        const long pixel = long(std::floor(double(steps) / kSteps));
        return std::pair<int, int>(int(pixel), int(steps - pixel * kSteps));
    };
    const double outer = painter.opacity();
    painter.save();
    painter.resetTransform();
    painter.setOpacity(outer * colour.alphaF());
    for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
        const QPointF origin = t.map(at + positions[i]);
        const auto [x, phaseX] = split(origin.x());
        const auto [y, phaseY] = split(origin.y());
        const Kept& k = kept(font, glyphs[i], scale, opaque, phaseX, phaseY);
        const QPoint base(x, y);
        if (!k.image.isNull()) {
            painter.drawImage(base + k.offset, k.image);
        } else if (!k.blank) {
            // No outline to fill (a bitmap or colour glyph): the engine draws it as it would.
            QGlyphRun one = run;
            one.setGlyphIndexes({glyphs[i]});
            one.setPositions({QPointF()});
            painter.save();
            painter.setTransform(t);
            painter.setOpacity(outer);
            painter.setPen(colour);
            painter.drawGlyphRun(at + positions[i], one);
            painter.restore();
        }
    }
    painter.restore();
}

qsizetype keptBytes()
{
    qsizetype total = store().bytes;
    fill_thread::runIfStarted([&total] { total += store().bytes; });
    return total;
}

void forgetKept()
{
    const auto forget = [] {
        Store& s = store();
        decltype(s.glyphs)().swap(s.glyphs); // the table's buckets too
        s.bytes = 0;
    };
    forget();
    fill_thread::runIfStarted(forget);
}

} // namespace tovik::ui::large_glyphs
