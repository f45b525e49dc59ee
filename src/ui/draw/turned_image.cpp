#include "ui/draw/turned_image.h"
#include "ui/draw/by_clip_rectangle.h"

#include "ui/render/fill_thread.h"
#include "ui/render/fast_paths.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <numbers>
#include <optional>
#include <vector>

namespace tovik::ui {

namespace {

// Sampled positions are kept in 16.16 fixed point in 32 bits, with room for the rows above
// and below the picture a box row may sample.
constexpr int kLargestSide = 8192;

// What one device column takes from the image. A column is one source column scaled as a
// whole: its rows step evenly down the image.
struct Column {
    int source = 0;     // the byte offset of the left one of the two source columns sampled
    int row0 = 0;       // the source row sampled by box row 0 (16.16, less half a pixel)
    int step = 0;       // and the step per box row
    int firstRow = 0;   // the box rows it covers, [firstRow, endRow)
    int endRow = 0;
    int innerFirst = 0; // the rows it covers whole and samples inside the image, [innerFirst,
    int innerEnd = 0;   // innerEnd): no edge to weigh, no sample to hold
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
    std::vector<int32_t> lanes;     // the columns' fields the wide rows read four at a time (Lanes)
    std::size_t bytes() const
    {
        return columns.capacity() * sizeof(Column) + (weights.capacity() + rests.capacity()) * 8 + turned.capacity() * 4 +
               lanes.capacity() * 4;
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

// Where the turned pixels go: straight onto the painter's image, blended with its opacity as
// the raster engine's source-over blends, or onto a clear buffer for the painter to draw.
struct PixelTarget {
    uchar* bits = nullptr;
    qsizetype stride = 0;
    QPoint origin; // the box's top-left corner in `bits`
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

// What a row's pixels share.
struct Sampling {
    const Column* columns;
    const uint64_t* weights;
    const uint64_t* rests;
    const uchar* bits;
    qsizetype stride;
    int lastRow;
};

// The columns' fields a wide row reads for four columns at once, each in an array of its own.
struct Lanes {
    const int32_t* row0;
    const int32_t* step;
    const int32_t* source;
    const int32_t* innerFirst;
    const int32_t* innerEnd;
};

enum LaneField { kRow0, kStep, kSource, kInnerFirst, kInnerEnd, kLaneFields };

// Two sampled pixels, [a, c], from the 8-byte pairs above and below them, weighed across by
// their columns' weights and down by `down` (both of 256).
[[gnu::always_inline]] inline __m128i sample(const uchar* a, const uchar* c, qsizetype stride, __m128i rx, __m128i wx, __m128i down)
{
    const __m128i zero = _mm_setzero_si128();
    // [left a, left c, right a, right c], above and below.
    const __m128i above = _mm_unpacklo_epi32(load2(a), load2(c));
    const __m128i below = _mm_unpacklo_epi32(load2(a + stride), load2(c + stride));
    const __m128i top = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(above, zero), rx),
                                                     _mm_mullo_epi16(_mm_unpackhi_epi8(above, zero), wx)), 8);
    const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(below, zero), rx),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(below, zero), wx)), 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_sub_epi16(_mm_set1_epi16(256), down)), _mm_mullo_epi16(bottom, down)), 8);
}

// Source over: what is there times what the two pixels leave of it, rounded as x / 255.
[[gnu::always_inline]] inline __m128i over(__m128i px, __m128i there)
{
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
    __m128i kept = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(there, _mm_setzero_si128()), _mm_sub_epi16(_mm_set1_epi16(255), alpha)),
                                 _mm_set1_epi16(128));
    kept = _mm_srli_epi16(_mm_add_epi16(kept, _mm_srli_epi16(kept, 8)), 8);
    return _mm_packus_epi16(_mm_add_epi16(kept, px), _mm_setzero_si128());
}

// Pixels (i, r) and (j, r) where either lies on an edge of the picture or samples past the
// image's top or bottom row: held inside the image and weighed by how much of them it covers.
[[gnu::noinline]] void edgePair(const Sampling& s, int i, int j, int r, uint32_t* out, bool pair)
{
    const Column& a = s.columns[i];
    const Column& c = s.columns[j];
    int wa, wc;
    const uchar* pa = rowAt(a, r, s.bits, s.stride, s.lastRow, wa);
    const uchar* pc = rowAt(c, r, s.bits, s.stride, s.lastRow, wc);
    const __m128i rx = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.rests + i)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.rests + j)));
    const __m128i wx = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.weights + i)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.weights + j)));
    __m128i px = sample(pa, pc, s.stride, rx, wx, lanes(wa, wc));
    px = _mm_srli_epi16(_mm_mullo_epi16(px, lanes(coverOf(a, r), coverOf(c, r))), 8);
    uint32_t* to = out + i;
    if (pair) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), over(px, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to))));
    } else {
        *to = uint32_t(_mm_cvtsi128_si32(over(px, _mm_cvtsi32_si128(int(*to)))));
    }
}

// One box row, columns [lo, hi): every pixel sampled from its four source pixels (the
// columns' weights carry the opacity), weighed by the edges and blended over what is there,
// two at a time.
void turnRow(const Sampling& s, int r, int lo, int hi, uint32_t* out)
{
    const Column* columns = s.columns;
    const uchar* bits = s.bits;
    const qsizetype stride = s.stride;
    const auto inner = [r](const Column& col) { return r >= col.innerFirst && r < col.innerEnd; };
    int i = lo;
    for (; i + 1 < hi; i += 2) {
        const Column& a = columns[i];
        const Column& c = columns[i + 1];
        if (!inner(a) || !inner(c)) [[unlikely]] {
            edgePair(s, i, i + 1, r, out, true);
            continue;
        }
        // Inside, every sample lies between the image's first and last rows.
        const int va = a.row0 + r * a.step, vc = c.row0 + r * c.step;
        const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.weights + i));
        const __m128i rx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.rests + i));
        const __m128i px = sample(bits + (va >> 16) * stride + a.source, bits + (vc >> 16) * stride + c.source, stride, rx, wx,
                                  lanes((va >> 8) & 0xff, (vc >> 8) & 0xff));
        uint32_t* to = out + i;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), over(px, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to))));
    }
    if (i < hi)
        edgePair(s, i, i, r, out, false);
}

// turnRow four pixels at a time where the processor has AVX2, with the same arithmetic lane
// for lane (the same pixels to the bit): the sampling's multiplies, not its memory, bound the
// turn.
[[gnu::target("avx2")]] void turnRowWide(const Sampling& s, const Lanes& l, int r, int lo, int hi, uint32_t* out)
{
    const uchar* bits = s.bits;
    const qsizetype stride = s.stride;
    const __m128i row = _mm_set1_epi32(r);
    const __m128i strideLanes = _mm_set1_epi32(int(stride));
    const __m256i zero = _mm256_setzero_si256();
    int i = lo;
    for (; i + 3 < hi; i += 4) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.innerFirst + i));
        const __m128i end = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.innerEnd + i));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpgt_epi32(first, row), _mm_cmpgt_epi32(end, row))) != 0xffff) [[unlikely]] {
            edgePair(s, i, i + 1, r, out, true);
            edgePair(s, i + 2, i + 3, r, out, true);
            continue;
        }
        const __m128i v = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.row0 + i)),
                                        _mm_mullo_epi32(row, _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.step + i))));
        const __m128i at = _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(v, 16), strideLanes),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.source + i)));
        const uchar* p0 = bits + _mm_cvtsi128_si32(at);
        const uchar* p1 = bits + _mm_extract_epi32(at, 1);
        const uchar* p2 = bits + _mm_extract_epi32(at, 2);
        const uchar* p3 = bits + _mm_extract_epi32(at, 3);
        // [left 0, left 1, right 0, right 1 | the same for 2 and 3], above and below.
        const __m256i above = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(load2(p0), load2(p1))),
                                                      _mm_unpacklo_epi32(load2(p2), load2(p3)), 1);
        const __m256i below = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(load2(p0 + stride), load2(p1 + stride))),
                                                      _mm_unpacklo_epi32(load2(p2 + stride), load2(p3 + stride)), 1);
        const __m256i wx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.weights + i));
        const __m256i rx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.rests + i));
        const __m256i top = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(above, zero), rx),
                                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(above, zero), wx)), 8);
        const __m256i bottom = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(below, zero), rx),
                                                                  _mm256_mullo_epi16(_mm256_unpackhi_epi8(below, zero), wx)), 8);
        __m256i down = _mm256_cvtepu32_epi64(_mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xff)));
        down = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(down, 0), 0);
        const __m256i px = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(top, _mm256_sub_epi16(_mm256_set1_epi16(256), down)), _mm256_mullo_epi16(bottom, down)), 8);
        // Source over, as over() does.
        uint32_t* to = out + i;
        const __m256i there = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)));
        const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px, 0xFF), 0xFF);
        __m256i kept = _mm256_add_epi16(_mm256_mullo_epi16(there, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)), _mm256_set1_epi16(128));
        kept = _mm256_srli_epi16(_mm256_add_epi16(kept, _mm256_srli_epi16(kept, 8)), 8);
        const __m256i sum = _mm256_add_epi16(kept, px);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1)));
    }
    if (i < hi)
        turnRow(s, r, i, hi, out);
}

std::atomic<long long> rowsDone{0}, pixelsDone{0};

// Asked on every turn, so that a test can compare the two.
bool wideRows()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has && fastPathOn(FastPath::wideTurnRows);
}

} // namespace

UprightTurnWork takeUprightTurnWork()
{
    return {rowsDone.exchange(0), pixelsDone.exchange(0)};
}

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
    // by no more than rectangles on the pixel grid (each row blended within them); else turned
    // onto a clear buffer and drawn.
    QImage* onto = painter.device()->devType() == QInternal::Image ? static_cast<QImage*>(painter.device()) : nullptr;
    const bool plain = onto && onto->format() == QImage::Format_ARGB32_Premultiplied && onto->devicePixelRatio() == 1 &&
                       painter.deviceTransform() == device && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    bool inPlace = plain;
    // Under any other clip (a repaint's region, a rounded cut) on such an image, the pixels
    // there are copied out, blended over in the buffer just as in place and put back through
    // the clip: inside it they come out as the unclipped turn leaves them, so a repaint
    // matches a whole paint.
    bool overCopy = false;
    std::optional<QRegion> clip;
    if (painter.hasClipping()) {
        clip = inPlace ? gridClip(painter) : std::nullopt;
        if (clip)
            limit &= clip->boundingRect();
        else {
            overCopy = inPlace;
            inPlace = false;
            limit &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();
        }
    }
    // The rows are stepped from the unclipped top row, so that a row comes out the same however
    // much a clip or the surface's edge cuts above it.
    const int rowOrigin = box.top();
    box &= limit;
    const int opacity = int(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 256));
    if (box.isEmpty() || ((inPlace || overCopy) && opacity == 0))
        return true;
    // The parts of each row the clip lets through, in the box's columns: one whole row unless a
    // region of several rectangles cuts it.
    std::vector<QRect> spans;
    const bool cut = clip && clip->rectCount() > 1;
    if (cut) {
        for (const QRect& r : *clip)
            if (r.intersects(box))
                spans.push_back((r & box).translated(-box.topLeft()));
        if (spans.empty())
            return true;
    }

    const int width = box.width(), height = box.height();
    const int opacityOf = inPlace || overCopy ? opacity : 256;
    const int sw = image.width(), sh = image.height();
    const double perX = sw / rect.width(), perY = sh / rect.height();
    Buffers& b = buffers();
    b.columns.resize(size_t(width));
    b.weights.resize(size_t(width));
    b.rests.resize(size_t(width));
    b.lanes.resize(size_t(width) * kLaneFields);
    int32_t* lane = b.lanes.data();
    for (int i = 0; i < width; ++i) {
        // A device column's centre, back through the turn to the source column it shows.
        const int onDevice = box.left() + i;
        const double q = (onDevice + 0.5 - dx) / sx - turn.axisX;
        const double x = q * eye / (c * eye - q * s);
        const double k = scaleAt(x);
        Column& col = b.columns[size_t(i)];
        const auto [source, weight] = between((turn.axisX + x - rect.left()) * perX - 0.5, sw);
        col.source = 4 * source;
        // The opacity goes in with the weights across: one multiply fewer for every pixel.
        b.weights[size_t(i)] = 0x0001000100010001ull * uint64_t((weight * opacityOf) >> 8);
        b.rests[size_t(i)] = 0x0001000100010001ull * uint64_t(((256 - weight) * opacityOf) >> 8);
        const double inside = std::clamp(std::min(onDevice + 1.0, sideR) - std::max(double(onDevice), sideL), 0.0, 1.0);
        col.cover = int(std::lround(inside * 256));
        const double y0 = (rowOrigin + 0.5 - dy) / sy;
        // 16.16 as the raster engine steps.
        col.step = int(std::llround(perY / (sy * k) * 65536));
        col.row0 = int(std::llround(((turn.axisY + (y0 - turn.axisY) / k - rect.top()) * perY - 0.5) * 65536)) +
                   (box.top() - rowOrigin) * col.step;
        col.top = float(sy * (turn.axisY + (rect.top() - turn.axisY) * k) + dy - box.top());
        col.bottom = float(sy * (turn.axisY + (rect.bottom() - turn.axisY) * k) + dy - box.top());
        col.firstRow = std::clamp(int(std::floor(col.top)), 0, height);
        col.endRow = col.cover ? std::clamp(int(std::ceil(col.bottom)), col.firstRow, height) : col.firstRow;
        // Rows inside its edges whose samples need no holding inside the image: from the first
        // at or past its top row to the last before its bottom one.
        const int64_t last = (int64_t(sh - 1) << 16) - 1;
        const int64_t fromTop = col.row0 >= 0 ? 0 : (-int64_t(col.row0) + col.step - 1) / std::max(col.step, 1);
        const int64_t toBottom = col.row0 > last ? -1 : (last - col.row0) / std::max(col.step, 1);
        const bool whole = col.cover == 256 && col.step > 0;
        col.innerFirst = whole ? int(std::max<int64_t>(col.firstRow + 1, fromTop)) : height;
        col.innerEnd = whole ? int(std::min<int64_t>(col.endRow - 1, toBottom + 1)) : 0;
        lane[kRow0 * width + i] = col.row0;
        lane[kStep * width + i] = col.step;
        lane[kSource * width + i] = col.source;
        lane[kInnerFirst * width + i] = col.innerFirst;
        lane[kInnerEnd * width + i] = col.innerEnd;
    }

    PixelTarget target;
    if (inPlace) {
        // Written as the raster engine writes: into the pixels it paints, shared or not.
        target = {const_cast<uchar*>(onto->constBits()), onto->bytesPerLine(), box.topLeft()};
    } else {
        if (overCopy) {
            b.turned.resize(size_t(width) * size_t(height));
            for (int r = 0; r < height; ++r)
                std::memcpy(b.turned.data() + size_t(r) * size_t(width), onto->constScanLine(box.top() + r) + box.left() * 4,
                            size_t(width) * 4);
        } else {
            b.turned.assign(size_t(width) * size_t(height), 0);
        }
        target = {reinterpret_cast<uchar*>(b.turned.data()), qsizetype(width) * 4, QPoint(0, 0)};
    }
    const uchar* bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    // Down strips of columns, row by row over the columns of the strip that reach it (the
    // picture's outline is convex: they lie together). Across a whole row the source rows
    // sampled drift by a hundred or more, a page apart each; down a narrow strip they stay
    // within a few rows, which the caches and the page tables keep.
    const auto covers = [&](int i, int r) {
        const Column& col = b.columns[size_t(i)];
        return r >= col.firstRow && r < col.endRow;
    };
    const Sampling sampling{b.columns.data(), b.weights.data(), b.rests.data(), bits, stride, sh - 2};
    const Lanes lanes{lane + kRow0 * width, lane + kStep * width, lane + kSource * width, lane + kInnerFirst * width, lane + kInnerEnd * width};
    const bool wide = wideRows();
    long long rowsTouched = 0, pixelsTouched = 0;
    const auto turnPart = [&](int r, int from, int to, uint32_t* out) {
        ++rowsTouched;
        pixelsTouched += to - from;
        if (wide)
            turnRowWide(sampling, lanes, r, from, to, out);
        else
            turnRow(sampling, r, from, to, out);
    };
    // Strips as wide as keep the source rows a strip's row samples within a few of each other:
    // the whole width for a turn of a degree or two, where rows run straight and the hardware
    // reads ahead along them; narrower the further it turns, each row then a page on from the
    // last, so the pixels a few rows on are asked for ahead.
    double drift = 0;
    {
        const Column& l = b.columns.front();
        const Column& rt = b.columns.back();
        for (const int r : {0, height - 1})
            drift = std::max(drift, std::abs(double(l.row0 - rt.row0) + double(r) * double(l.step - rt.step)) / 65536);
    }
    constexpr double kDrift = 6;
    const int strip = drift <= kDrift ? width : std::max(64, int(width * kDrift / drift) & ~15);
    const int ahead = strip < width ? 4 : 0;
    for (int from = 0; from < width; from += strip) {
        const int to = std::min(width, from + strip);
        int first = height, end = 0;
        for (int i = from; i < to; ++i) {
            const Column& col = b.columns[size_t(i)];
            if (col.endRow > col.firstRow) {
                first = std::min(first, col.firstRow);
                end = std::max(end, col.endRow);
            }
        }
        for (int r = first; r < end; ++r) {
            if (ahead > 0 && r + ahead < end) {
                const int onward = r + ahead;
                const uchar* there = target.bits + (target.origin.y() + onward) * target.stride + (target.origin.x() + from) * 4;
                for (int k = 0; k < (to - from) * 4; k += 64)
                    _mm_prefetch(reinterpret_cast<const char*>(there + k), _MM_HINT_T0);
                for (int i = from; i < to; i += 16) {
                    const Column& col = b.columns[size_t(i)];
                    const int y = std::clamp(((col.row0 + onward * col.step) >> 16) + 1, 0, sh - 1);
                    _mm_prefetch(reinterpret_cast<const char*>(bits + y * stride + col.source), _MM_HINT_T0);
                    _mm_prefetch(reinterpret_cast<const char*>(bits + y * stride + col.source + 64), _MM_HINT_T0);
                }
            }
            int lo = from, hi = to;
            while (lo < hi && !covers(lo, r))
                ++lo;
            while (hi > lo && !covers(hi - 1, r))
                --hi;
            auto* out = reinterpret_cast<uint32_t*>(target.bits + (target.origin.y() + r) * target.stride) + target.origin.x();
            if (!cut) {
                turnPart(r, lo, hi, out);
                continue;
            }
            // A pixel comes out the same wherever its run starts: each is sampled on its own.
            for (const QRect& span : spans)
                if (r >= span.top() && r <= span.bottom() && std::max(lo, span.left()) < std::min(hi, span.right() + 1))
                    turnPart(r, std::max(lo, span.left()), std::min(hi, span.right() + 1), out);
        }
    }
    rowsDone += rowsTouched;
    pixelsDone += pixelsTouched;
    if (!inPlace) {
        const QImage result(reinterpret_cast<const uchar*>(b.turned.data()), width, height, qsizetype(width) * 4,
                            QImage::Format_ARGB32_Premultiplied);
        painter.save();
        painter.setWorldTransform(QTransform());
        if (overCopy) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setOpacity(1);
        }
        painter.drawImage(box.topLeft(), result);
        painter.restore();
    }
    return true;
}

bool uprightTurnsOn()
{
    return fastPathOn(FastPath::uprightTurns);
}

namespace {

// The perspective the turn is seen in, as one transform of `rect`: its corners turned about
// the upright axis and projected toward the eye.
QTransform uprightPerspective(const QRectF& rect, const UprightTurn& turn)
{
    const double theta = turn.degrees * std::numbers::pi / 180;
    const auto project = [&](QPointF p) {
        const double x = p.x() - turn.axisX, y = p.y() - turn.axisY;
        const double k = turn.eye / std::max(turn.eye + std::sin(theta) * x, 1e-3);
        return QPointF(turn.axisX + std::cos(theta) * x * k, turn.axisY + y * k);
    };
    QTransform out;
    QTransform::quadToQuad(QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()}),
                           QPolygonF({project(rect.topLeft()), project(rect.topRight()), project(rect.bottomRight()),
                                      project(rect.bottomLeft())}),
                           out);
    return out;
}

} // namespace

void drawTurnedImage(QPainter& painter, const QImage& image, const QRectF& rect, const UprightTurn& turn)
{
    if (uprightTurnsOn() && drawUprightTurn(painter, image, rect, turn))
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(uprightPerspective(rect, turn), true);
    painter.drawImage(rect, image);
    painter.restore();
}

} // namespace tovik::ui
