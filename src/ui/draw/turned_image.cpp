#include "ui/draw/turned_image.h"

#include "ui/render/fill_thread.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <numbers>
#include <optional>
#include <vector>

namespace tovik::ui {

namespace {

// Sampled positions are kept in 16.16 fixed point in 32 bits.
constexpr int kLargestSide = 16384;

// What one device column takes from the image. A column is one source column scaled as a
// whole: its rows step evenly down the image.
struct Column {
    int source = 0;     // the byte offset of the left one of the two source columns sampled
    int row0 = 0;       // the source row sampled by box row 0 (16.16, less half a pixel)
    int step = 0;       // and the step per box row
    int firstRow = 0;   // the box rows it covers, [firstRow, endRow)
    int endRow = 0;
    int innerFirst = 0; // the rows it covers whole, [innerFirst, innerEnd): no edge to weigh
    int innerEnd = 0;
    int cover = 0;      // how much of the column lies inside the picture's sides, of 256
    float top = 0;      // where the picture's top and bottom edges cross it (box pixels)
    float bottom = 0;
};

// A position between pixel centres as the first of the two pixels and the second's weight,
// held inside [0, n): past an edge the edge pixel repeats, as the raster engine's sampling does.
std::pair<int, int> between(double at, int n)
{
    at = std::clamp(at, -2.0, double(n + 1));
    const int first = std::clamp(int(std::floor(at)), 0, n - 2);
    return {first, std::clamp(int((at - first) * 256), 0, 256)};
}

// Kept between frames: a turn that plays asks for them 30 times a second.
struct Buffers {
    std::vector<Column> columns;
    std::vector<uint64_t> weights;  // per column, its right source column's weight in four lanes
    std::vector<uint64_t> rests;    // and the left one's
    std::vector<uint32_t> turned;   // the turned pixels, where they cannot be blended in place
    std::size_t bytes() const
    {
        return columns.capacity() * sizeof(Column) + (weights.capacity() + rests.capacity()) * 8 + turned.capacity() * 4;
    }
};

Buffers& buffers()
{
    thread_local Buffers kept;
    return kept;
}

void freeBuffers()
{
    buffers() = Buffers();
}

// The clip as whole device pixels, when it is one rectangle on the pixel grid.
std::optional<QRect> rectangularClip(const QPainter& painter)
{
    const QPainterPath path = painter.deviceTransform().map(painter.clipPath());
    const QRectF bounds = path.boundingRect();
    const QRect whole = bounds.toRect();
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    if (!near(whole.left(), bounds.left()) || !near(whole.top(), bounds.top()) || !near(whole.x() + whole.width(), bounds.right()) ||
        !near(whole.y() + whole.height(), bounds.bottom()) || path.elementCount() > 5)
        return std::nullopt;
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element e = path.elementAt(k);
        if (!e.isMoveTo() && !e.isLineTo())
            return std::nullopt;
        if (k > 0) {
            const QPainterPath::Element before = path.elementAt(k - 1);
            if (!near(before.x, e.x) && !near(before.y, e.y))
                return std::nullopt; // a slanted side
        }
    }
    return whole;
}

// Where the turned pixels go: straight onto the painter's image, blended with its opacity as
// the raster engine's source-over blends, or onto a clear buffer for the painter to draw.
struct Target {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QPoint origin; // the box's top-left corner in `bits`
    int opacity = 256;
};

inline __m128i load2(const uchar* p)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}

// Two 8-bit weights, each in the four channels of one pixel.
inline __m128i lanes(int a, int b)
{
    __m128i v = _mm_cvtsi32_si128(a | (b << 16));
    v = _mm_unpacklo_epi16(v, v);
    return _mm_unpacklo_epi32(v, v);
}

// The source row and the weight of the row below it that box row r of a column samples.
inline const uchar* rowAt(const Column& col, int r, const uchar* bits, qsizetype stride, int lastRow, int& weight)
{
    const int v = col.row0 + r * col.step;
    const int y = std::clamp(v >> 16, 0, lastRow);
    weight = std::clamp((v - (y << 16)) >> 8, 0, 256);
    return bits + y * stride + col.source;
}

// How much of box pixel (column, r) the picture covers, of 256.
int coverOf(const Column& col, int r)
{
    if (r < col.firstRow || r >= col.endRow)
        return 0;
    const float inside = std::clamp(std::min(float(r + 1), col.bottom) - std::max(float(r), col.top), 0.0f, 1.0f);
    return (col.cover * int(std::lround(inside * 256))) >> 8;
}

// One box row, columns [lo, hi): every pixel sampled from its four source pixels, weighed by
// the edges and the opacity, and blended over what is there, two at a time.
void turnRow(const Buffers& b, int r, int lo, int hi, const uchar* bits, qsizetype stride, int lastRow, uint32_t* out, int opacity)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i faded = _mm_set1_epi16(short(opacity));
    for (int i = lo; i < hi; i += 2) {
        const bool pair = i + 1 < hi;
        const int j = pair ? i + 1 : i;
        const Column& a = b.columns[size_t(i)];
        const Column& c = b.columns[size_t(j)];
        int wa, wc;
        const uchar* pa = rowAt(a, r, bits, stride, lastRow, wa);
        const uchar* pc = rowAt(c, r, bits, stride, lastRow, wc);
        // [left a, left c] and [right a, right c], above and below.
        const __m128i above = _mm_unpacklo_epi32(load2(pa), load2(pc));
        const __m128i below = _mm_unpacklo_epi32(load2(pa + stride), load2(pc + stride));
        __m128i wx, rx;
        if (pair) {
            wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.weights.data() + i));
            rx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.rests.data() + i));
        } else {
            wx = _mm_set1_epi64x(int64_t(b.weights[size_t(i)]));
            rx = _mm_set1_epi64x(int64_t(b.rests[size_t(i)]));
        }
        const __m128i top = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(above, zero), rx),
                                                         _mm_mullo_epi16(_mm_unpackhi_epi8(above, zero), wx)), 8);
        const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), rx),
                                                            _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), wx)), 8);
        const __m128i wy = lanes(wa, wc);
        __m128i px = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(full, wy)), _mm_mullo_epi16(bottom, wy)), 8);
        const bool edge = r < a.innerFirst || r >= a.innerEnd || r < c.innerFirst || r >= c.innerEnd;
        if (edge)
            px = _mm_srli_epi16(_mm_mullo_epi16(px, lanes((coverOf(a, r) * opacity) >> 8, (coverOf(c, r) * opacity) >> 8)), 8);
        else if (opacity != 256)
            px = _mm_srli_epi16(_mm_mullo_epi16(px, faded), 8);
        // Source over: what is there, times what the pixel leaves of it, rounded as x / 255.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
        uint32_t* to = out + i;
        const __m128i there = pair ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to)) : _mm_cvtsi32_si128(int(*to));
        __m128i kept = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(there, zero), _mm_sub_epi16(opaque, alpha)), half);
        kept = _mm_srli_epi16(_mm_add_epi16(kept, _mm_srli_epi16(kept, 8)), 8);
        const __m128i result = _mm_packus_epi16(_mm_add_epi16(kept, px), zero);
        if (pair)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to), result);
        else
            *to = uint32_t(_mm_cvtsi128_si32(result));
    }
}

} // namespace

void forgetUprightTurnBuffers()
{
    freeBuffers();
    fill_thread::runIfStarted(freeBuffers);
}

std::size_t uprightTurnBytesKept()
{
    return buffers().bytes();
}

bool drawUprightTurn(QPainter& painter, const QImage& image, const QRectF& rect, const UprightTurn& turn)
{
    const QTransform device = painter.worldTransform();
    // The turned pixels are blended at once or sit in a buffer kept for the next turn: only a
    // raster engine may have them (a recording would keep a picture that changes).
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0 || turn.eye <= 0 ||
        image.format() != QImage::Format_ARGB32_Premultiplied || image.width() < 2 || image.height() < 2 || image.width() > kLargestSide ||
        image.height() > kLargestSide || rect.isEmpty())
        return false;
    const double theta = turn.degrees * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta), eye = turn.eye;
    const double left = rect.left() - turn.axisX, right = rect.right() - turn.axisX;
    // The whole picture in front of the eye and facing it.
    if (c < 0.05 || eye + s * left < 0.05 * eye || eye + s * right < 0.05 * eye)
        return false;
    const double sx = device.m11(), sy = device.m22(), dx = device.dx(), dy = device.dy();
    const auto scaleAt = [&](double x) { return eye / (eye + s * x); }; // x from the axis
    const auto deviceX = [&](double x) { return sx * (turn.axisX + c * x * scaleAt(x)) + dx; };
    const auto deviceY = [&](double y, double x) { return sy * (turn.axisY + (y - turn.axisY) * scaleAt(x)) + dy; };
    const double sideL = deviceX(left), sideR = deviceX(right);
    const double top = std::min(deviceY(rect.top(), left), deviceY(rect.top(), right));
    const double bottom = std::max(deviceY(rect.bottom(), left), deviceY(rect.bottom(), right));
    QRect box(QPoint(int(std::floor(sideL)), int(std::floor(top))), QPoint(int(std::ceil(sideR)) - 1, int(std::ceil(bottom)) - 1));
    QRect limit(QPoint(0, 0), QSize(painter.device()->width(), painter.device()->height()));

    // Blended in place where the painter paints a plain premultiplied image, source over, cut
    // by no more than a rectangle on the pixel grid; else turned onto a clear buffer and drawn.
    QImage* onto = painter.device()->devType() == QInternal::Image ? static_cast<QImage*>(painter.device()) : nullptr;
    bool inPlace = onto && onto->format() == QImage::Format_ARGB32_Premultiplied && onto->devicePixelRatio() == 1 &&
                   painter.deviceTransform() == device && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (painter.hasClipping()) {
        const std::optional<QRect> clip = inPlace ? rectangularClip(painter) : std::nullopt;
        if (clip)
            limit &= *clip;
        else {
            inPlace = false;
            limit &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
        }
    }
    box &= limit;
    const int opacity = int(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 256));
    if (box.isEmpty() || (inPlace && opacity == 0))
        return true;

    const int width = box.width(), height = box.height();
    const int sw = image.width(), sh = image.height();
    const double perX = sw / rect.width(), perY = sh / rect.height();
    Buffers& b = buffers();
    b.columns.resize(size_t(width));
    b.weights.resize(size_t(width));
    b.rests.resize(size_t(width));
    int firstRow = height, endRow = 0;
    for (int i = 0; i < width; ++i) {
        // A device column's centre, back through the turn to the source column it shows.
        const int onDevice = box.left() + i;
        const double q = (onDevice + 0.5 - dx) / sx - turn.axisX;
        const double x = q * eye / (c * eye - q * s);
        const double k = scaleAt(x);
        Column& col = b.columns[size_t(i)];
        const auto [source, weight] = between((turn.axisX + x - rect.left()) * perX - 0.5, sw);
        col.source = 4 * source;
        b.weights[size_t(i)] = 0x0001000100010001ull * uint64_t(weight);
        b.rests[size_t(i)] = 0x0001000100010001ull * uint64_t(256 - weight);
        const double inside = std::clamp(std::min(onDevice + 1.0, sideR) - std::max(double(onDevice), sideL), 0.0, 1.0);
        col.cover = int(std::lround(inside * 256));
        const double y0 = (box.top() + 0.5 - dy) / sy;
        // 16.16 as the raster engine steps.
        col.row0 = int(std::llround(((turn.axisY + (y0 - turn.axisY) / k - rect.top()) * perY - 0.5) * 65536));
        col.step = int(std::llround(perY / (sy * k) * 65536));
        col.top = float(sy * (turn.axisY + (rect.top() - turn.axisY) * k) + dy - box.top());
        col.bottom = float(sy * (turn.axisY + (rect.bottom() - turn.axisY) * k) + dy - box.top());
        col.firstRow = std::clamp(int(std::floor(col.top)), 0, height);
        col.endRow = col.cover ? std::clamp(int(std::ceil(col.bottom)), col.firstRow, height) : col.firstRow;
        const bool whole = col.cover == 256;
        col.innerFirst = whole ? col.firstRow + 1 : height;
        col.innerEnd = whole ? col.endRow - 1 : 0;
        if (col.endRow > col.firstRow) {
            firstRow = std::min(firstRow, col.firstRow);
            endRow = std::max(endRow, col.endRow);
        }
    }

    Target target;
    if (inPlace) {
        // Written as the raster engine writes: into the pixels it paints, shared or not.
        target = {const_cast<uchar*>(onto->constBits()), onto->bytesPerLine(), box.topLeft(), opacity};
    } else {
        b.turned.assign(size_t(width) * size_t(height), 0);
        target = {reinterpret_cast<uchar*>(b.turned.data()), qsizetype(width) * 4, QPoint(0, 0), 256};
    }
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    // Row by row, each over the columns that reach it (the picture's outline is convex: they
    // lie together); a row's samples stay near one source row.
    const auto covers = [&](int i, int r) {
        const Column& col = b.columns[size_t(i)];
        return r >= col.firstRow && r < col.endRow;
    };
    for (int r = firstRow; r < endRow; ++r) {
        int lo = 0, hi = width;
        while (lo < hi && !covers(lo, r))
            ++lo;
        while (hi > lo && !covers(hi - 1, r))
            --hi;
        auto* out = reinterpret_cast<uint32_t*>(target.bits + (target.origin.y() + r) * target.stride) + target.origin.x();
        turnRow(b, r, lo, hi, bits, stride, sh - 2, out, target.opacity);
    }
    if (!inPlace) {
        const QImage result(reinterpret_cast<const uchar*>(b.turned.data()), width, height, qsizetype(width) * 4,
                            QImage::Format_ARGB32_Premultiplied);
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.drawImage(box.topLeft(), result);
        painter.restore();
    }
    return true;
}

} // namespace tovik::ui
