#include "ui/draw/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovik::ui {

namespace {

// Box widths whose three passes together approximate a Gaussian of sigma.
std::array<int, 3> boxesFor(double sigma)
{
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4 * wl - 4);
    const int m = int(std::round(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[size_t(i)] = (i < m ? wl : wu);
    return sizes;
}

// A box's rounding division, (n + width / 2) / width, as a multiply by the width's
// reciprocal: exact for every sum a box of 8-bit channels can reach (n * e < 2^40).
struct BoxDivide {
    explicit BoxDivide(int width)
        : half(quint32(width / 2))
        , reciprocal(((quint64(1) << 40) + quint64(width) - 1) / quint64(width))
    {
    }
    quint32 operator()(quint32 sum) const { return quint32((quint64(sum + half) * reciprocal) >> 40); }

    quint32 half;
    quint64 reciprocal;
};

// One box pass along a line of `count` pixels spaced `stride` apart, written packed
// into dst; beyond the ends lies transparency.
void boxLine(const quint32* src, quint32* dst, int count, int stride, int radius)
{
    const BoxDivide divide(2 * radius + 1);
    quint32 sum[4] = {0, 0, 0, 0};
    auto add = [&](int i) {
        if (i < 0 || i >= count)
            return;
        const quint32 p = src[qsizetype(i) * stride];
        sum[0] += p & 0xff;
        sum[1] += (p >> 8) & 0xff;
        sum[2] += (p >> 16) & 0xff;
        sum[3] += p >> 24;
    };
    auto remove = [&](int i) {
        if (i < 0 || i >= count)
            return;
        const quint32 p = src[qsizetype(i) * stride];
        sum[0] -= p & 0xff;
        sum[1] -= (p >> 8) & 0xff;
        sum[2] -= (p >> 16) & 0xff;
        sum[3] -= p >> 24;
    };
    for (int i = -radius; i < radius; ++i)
        add(i);
    for (int i = 0; i < count; ++i) {
        add(i + radius);
        dst[i] = divide(sum[0]) | (divide(sum[1]) << 8) | (divide(sum[2]) << 16) | (divide(sum[3]) << 24);
        remove(i - radius);
    }
}

// The same box pass down every column, a band of columns at a time: each row of the band
// is read as one run of memory and the four channels are summed in their own arrays, so
// the loops vectorise. The result is that of boxLine down each column, to the bit.
void boxColumns(quint32* pixels, int w, int h, int stride, int radius, std::vector<quint32>& band)
{
    constexpr int columns = 64;
    const BoxDivide divide(2 * radius + 1);
    band.resize(size_t(h) * columns);
    quint32 sb[columns], sg[columns], sr[columns], sa[columns];
    for (int x0 = 0; x0 < w; x0 += columns) {
        const int n = std::min(columns, w - x0);
        std::fill_n(sb, columns, 0u);
        std::fill_n(sg, columns, 0u);
        std::fill_n(sr, columns, 0u);
        std::fill_n(sa, columns, 0u);
        auto add = [&](int y) {
            if (y < 0 || y >= h)
                return;
            const quint32* row = pixels + qsizetype(y) * stride + x0;
            for (int c = 0; c < n; ++c) {
                const quint32 p = row[c];
                sb[c] += p & 0xff;
                sg[c] += (p >> 8) & 0xff;
                sr[c] += (p >> 16) & 0xff;
                sa[c] += p >> 24;
            }
        };
        auto remove = [&](int y) {
            if (y < 0 || y >= h)
                return;
            const quint32* row = pixels + qsizetype(y) * stride + x0;
            for (int c = 0; c < n; ++c) {
                const quint32 p = row[c];
                sb[c] -= p & 0xff;
                sg[c] -= (p >> 8) & 0xff;
                sr[c] -= (p >> 16) & 0xff;
                sa[c] -= p >> 24;
            }
        };
        for (int y = -radius; y < radius; ++y)
            add(y);
        for (int y = 0; y < h; ++y) {
            add(y + radius);
            quint32* out = band.data() + size_t(y) * columns;
            for (int c = 0; c < n; ++c)
                out[c] = divide(sb[c]) | (divide(sg[c]) << 8) | (divide(sr[c]) << 16) | (divide(sa[c]) << 24);
            remove(y - radius);
        }
        for (int y = 0; y < h; ++y)
            std::copy_n(band.data() + size_t(y) * columns, n, pixels + qsizetype(y) * stride + x0);
    }
}

#if defined(__SSE2__)

// The box's rounding division for 16-bit lanes: (sum + half) * factor, its high half shifted
// right by `shift`, is (sum + half) / width rounded down for every sum a box of 8-bit
// channels reaches. None for a width too large for a 16-bit factor to be exact.
struct ShortDivide {
    quint16 half = 0;
    quint16 factor = 0;
    int shift = 0;

    quint32 operator()(quint32 sum) const { return (((sum + half) * quint32(factor)) >> 16) >> shift; }
};

// The same division in eight 16-bit lanes at once.
struct LaneDivide {
    explicit LaneDivide(const ShortDivide& divide)
        : half(_mm_set1_epi16(short(divide.half)))
        , factor(_mm_set1_epi16(short(divide.factor)))
        , shift(_mm_cvtsi32_si128(divide.shift))
    {
    }
    __m128i operator()(__m128i sums) const { return _mm_srl_epi16(_mm_mulhi_epu16(_mm_add_epi16(sums, half), factor), shift); }

    __m128i half, factor, shift;
};

std::optional<ShortDivide> shortDivide(int width)
{
    const quint64 most = 255ull * quint64(width) + quint64(width / 2);
    if (most > 0xffff)
        return std::nullopt;
    for (int s = 16; s < 32; ++s) {
        const quint64 unit = quint64(1) << s;
        const quint64 factor = (unit + quint64(width) - 1) / quint64(width);
        if (factor > 0xffff)
            break;
        // floor(m * factor / 2^s) = floor(m / width) for all m <= most when the factor's excess
        // over 2^s / width, times most, stays under one unit.
        if (most * (factor * quint64(width) - unit) < unit)
            return ShortDivide{quint16(width / 2), quint16(factor), s - 16};
    }
    return std::nullopt;
}

// One box pass down every column of src (w x h pixels) into dst: each channel of dst's pixel
// (x, y) is the rounded mean of src's rows y - radius ... y + radius in that column, rows past
// either end counting as transparent. The channels' sums are kept in 16-bit lanes, eight at a
// time, for the whole width: the same pixels as boxLine down each column.
void boxDown(const quint32* src, qsizetype srcStride, quint32* dst, qsizetype dstStride, int w, int h, int radius,
             const ShortDivide& divide, std::vector<quint16>& sums, std::vector<quint32>& clear)
{
    const int whole = w & ~3;
    sums.assign(size_t(w) * 4, 0);
    clear.assign(size_t(w), 0);
    const __m128i zero = _mm_setzero_si128();
    const LaneDivide divided(divide);
    auto* sum = sums.data();
    const auto row = [&](int y) { return y >= 0 && y < h ? src + qsizetype(y) * srcStride : clear.data(); };
    for (int y = 0; y < std::min(radius, h); ++y) {
        const quint32* in = row(y);
        int x = 0;
        for (; x < whole; x += 4) {
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            auto* at = reinterpret_cast<__m128i*>(sum + 4 * x);
            _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), _mm_unpacklo_epi8(add, zero)));
            _mm_storeu_si128(at + 1, _mm_add_epi16(_mm_loadu_si128(at + 1), _mm_unpackhi_epi8(add, zero)));
        }
        for (; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                sum[4 * x + c] = quint16(sum[4 * x + c] + ((in[x] >> (8 * c)) & 0xff));
    }
    for (int y = 0; y < h; ++y) {
        const quint32* in = row(y + radius);
        const quint32* out = row(y - radius);
        quint32* to = dst + qsizetype(y) * dstStride;
        int x = 0;
        for (; x < whole; x += 4) {
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i drop = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
            auto* at = reinterpret_cast<__m128i*>(sum + 4 * x);
            __m128i lo = _mm_add_epi16(_mm_loadu_si128(at), _mm_unpacklo_epi8(add, zero));
            __m128i hi = _mm_add_epi16(_mm_loadu_si128(at + 1), _mm_unpackhi_epi8(add, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(divided(lo), divided(hi)));
            lo = _mm_sub_epi16(lo, _mm_unpacklo_epi8(drop, zero));
            hi = _mm_sub_epi16(hi, _mm_unpackhi_epi8(drop, zero));
            _mm_storeu_si128(at, lo);
            _mm_storeu_si128(at + 1, hi);
        }
        for (; x < w; ++x) {
            quint32 pixel = 0;
            for (int c = 0; c < 4; ++c) {
                quint16& s = sum[4 * x + c];
                s = quint16(s + ((in[x] >> (8 * c)) & 0xff));
                pixel |= divide(s) << (8 * c);
                s = quint16(s - ((out[x] >> (8 * c)) & 0xff));
            }
            to[x] = pixel;
        }
    }
}

// dst (h x w pixels) becomes src (w x h) turned about its diagonal.
void transpose(const quint32* src, qsizetype srcStride, int w, int h, quint32* dst, qsizetype dstStride)
{
    const int wholeW = w & ~3, wholeH = h & ~3;
    for (int y = 0; y < wholeH; y += 4) {
        const quint32* r = src + qsizetype(y) * srcStride;
        for (int x = 0; x < wholeW; x += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + srcStride + x));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * srcStride + x));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 3 * srcStride + x));
            const __m128i ab0 = _mm_unpacklo_epi32(a, b), cd0 = _mm_unpacklo_epi32(c, d);
            const __m128i ab1 = _mm_unpackhi_epi32(a, b), cd1 = _mm_unpackhi_epi32(c, d);
            quint32* o = dst + qsizetype(x) * dstStride + y;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi64(ab0, cd0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + dstStride), _mm_unpackhi_epi64(ab0, cd0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 2 * dstStride), _mm_unpacklo_epi64(ab1, cd1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * dstStride), _mm_unpackhi_epi64(ab1, cd1));
        }
        for (int x = wholeW; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                dst[qsizetype(x) * dstStride + y + k] = r[k * srcStride + x];
    }
    for (int y = wholeH; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dst[qsizetype(x) * dstStride + y] = src[qsizetype(y) * srcStride + x];
}

// Whether every pixel is black or clear (a shadow's picture): then the colour channels are
// zero and stay zero through every box, and the alpha channel alone is blurred.
bool blackAlone(const quint32* pixels, int w, int h, qsizetype stride)
{
    const int whole = w & ~3;
    for (int y = 0; y < h; ++y) {
        const quint32* row = pixels + qsizetype(y) * stride;
        __m128i wide = _mm_setzero_si128();
        for (int x = 0; x < whole; x += 4)
            wide = _mm_or_si128(wide, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        alignas(16) quint32 lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), wide);
        quint32 colour = lanes[0] | lanes[1] | lanes[2] | lanes[3];
        for (int x = whole; x < w; ++x)
            colour |= row[x];
        if (colour & 0x00ffffffu)
            return false;
    }
    return true;
}

// One box pass down the columns of a plane of one channel, 16 columns at a time.
void alphaDown(const quint8* src, quint8* dst, int w, int h, int radius, const ShortDivide& divide, std::vector<quint16>& sums,
               std::vector<quint8>& clear)
{
    const int whole = w & ~15;
    sums.assign(size_t(w), 0);
    clear.assign(size_t(w), 0);
    const __m128i zero = _mm_setzero_si128();
    const LaneDivide divided(divide);
    quint16* sum = sums.data();
    const auto row = [&](int y) { return y >= 0 && y < h ? src + qsizetype(y) * w : clear.data(); };
    for (int y = -radius; y < h; ++y) {
        const quint8* in = row(y + radius);
        const quint8* out = row(y - radius);
        quint8* to = y >= 0 ? dst + qsizetype(y) * w : nullptr;
        int x = 0;
        for (; x < whole; x += 16) {
            const __m128i add = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            auto* at = reinterpret_cast<__m128i*>(sum + x);
            __m128i lo = _mm_add_epi16(_mm_loadu_si128(at), _mm_unpacklo_epi8(add, zero));
            __m128i hi = _mm_add_epi16(_mm_loadu_si128(at + 1), _mm_unpackhi_epi8(add, zero));
            if (to) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(divided(lo), divided(hi)));
                const __m128i drop = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
                lo = _mm_sub_epi16(lo, _mm_unpacklo_epi8(drop, zero));
                hi = _mm_sub_epi16(hi, _mm_unpackhi_epi8(drop, zero));
            }
            _mm_storeu_si128(at, lo);
            _mm_storeu_si128(at + 1, hi);
        }
        for (; x < w; ++x) {
            sum[x] = quint16(sum[x] + in[x]);
            if (to) {
                to[x] = quint8(divide(sum[x]));
                sum[x] = quint16(sum[x] - out[x]);
            }
        }
    }
}

// dst (h x w bytes) becomes src (w x h) turned about its diagonal, 16 x 16 bytes at a time.
void transposeBytes(const quint8* src, int w, int h, quint8* dst)
{
    const int wholeW = w & ~15, wholeH = h & ~15;
    for (int y = 0; y < wholeH; y += 16)
        for (int x = 0; x < wholeW; x += 16) {
            __m128i a[16], b[16];
            for (int k = 0; k < 16; ++k)
                a[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + qsizetype(y + k) * w + x));
            // Interleaving bytes, then pairs, fours and eights of them: column k ends in b[k].
            for (int k = 0; k < 16; k += 2) {
                b[k] = _mm_unpacklo_epi8(a[k], a[k + 1]);
                b[k + 1] = _mm_unpackhi_epi8(a[k], a[k + 1]);
            }
            for (int k = 0; k < 16; k += 4) {
                a[k] = _mm_unpacklo_epi16(b[k], b[k + 2]);
                a[k + 1] = _mm_unpackhi_epi16(b[k], b[k + 2]);
                a[k + 2] = _mm_unpacklo_epi16(b[k + 1], b[k + 3]);
                a[k + 3] = _mm_unpackhi_epi16(b[k + 1], b[k + 3]);
            }
            for (int k = 0; k < 16; k += 8)
                for (int j = 0; j < 4; ++j) {
                    b[k + 2 * j] = _mm_unpacklo_epi32(a[k + j], a[k + j + 4]);
                    b[k + 2 * j + 1] = _mm_unpackhi_epi32(a[k + j], a[k + j + 4]);
                }
            for (int j = 0; j < 8; ++j) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + qsizetype(x + 2 * j) * h + y), _mm_unpacklo_epi64(b[j], b[j + 8]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + qsizetype(x + 2 * j + 1) * h + y), _mm_unpackhi_epi64(b[j], b[j + 8]));
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = y < wholeH ? wholeW : 0; x < w; ++x)
            dst[qsizetype(x) * h + y] = src[qsizetype(y) * w + x];
}

// The three boxes over the alpha channel alone, of a picture whose colour channels are zero.
void blurAlpha(quint32* pixels, int w, int h, qsizetype stride, const std::array<int, 3>& boxes,
               const std::array<std::optional<ShortDivide>, 3>& divides)
{
    thread_local std::vector<quint8> plane, turned, blurred, clear;
    thread_local std::vector<quint16> sums;
    plane.resize(size_t(w) * size_t(h));
    turned.resize(plane.size());
    blurred.resize(plane.size());
    const int whole = w & ~15;
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < h; ++y) {
        const quint32* row = pixels + qsizetype(y) * stride;
        quint8* to = plane.data() + qsizetype(y) * w;
        int x = 0;
        for (; x < whole; x += 16) {
            const auto alpha = [&](int at) { return _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + at)), 24); };
            const __m128i lo = _mm_packs_epi32(alpha(0), alpha(4)), hi = _mm_packs_epi32(alpha(8), alpha(12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(lo, hi));
        }
        for (; x < w; ++x)
            to[x] = quint8(row[x] >> 24);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int radius = (boxes[i] - 1) / 2;
        if (radius <= 0)
            continue;
        // Along the rows: down the columns of the plane turned about its diagonal.
        transposeBytes(plane.data(), w, h, turned.data());
        alphaDown(turned.data(), blurred.data(), h, w, radius, *divides[i], sums, clear);
        transposeBytes(blurred.data(), h, w, turned.data());
        alphaDown(turned.data(), plane.data(), w, h, radius, *divides[i], sums, clear);
    }
    for (int y = 0; y < h; ++y) {
        quint32* row = pixels + qsizetype(y) * stride;
        const quint8* from = plane.data() + qsizetype(y) * w;
        int x = 0;
        for (; x < whole; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
            // Each byte into the top byte of its pixel.
            const __m128i lo = _mm_unpacklo_epi8(zero, v), hi = _mm_unpackhi_epi8(zero, v);
            auto* at = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(at, _mm_unpacklo_epi16(zero, lo));
            _mm_storeu_si128(at + 1, _mm_unpackhi_epi16(zero, lo));
            _mm_storeu_si128(at + 2, _mm_unpacklo_epi16(zero, hi));
            _mm_storeu_si128(at + 3, _mm_unpackhi_epi16(zero, hi));
        }
        for (; x < w; ++x)
            row[x] = quint32(from[x]) << 24;
    }
    // A large picture's planes are not kept for the next.
    if (plane.size() > (size_t(4) << 20)) {
        plane = {};
        turned = {};
        blurred = {};
    }
}

// The three boxes with 16-bit lanes, a band at a time so that a band's pixels stay in the
// core's cache over its passes: a pass along the rows is made down the columns of a band of
// rows turned about its diagonal; a pass down the columns reads a band of columns into a
// strip and writes it back. False when a box is too wide for the lanes.
bool blurInLanes(quint32* pixels, int w, int h, qsizetype stride, const std::array<int, 3>& boxes)
{
    constexpr int kRows = 32, kColumns = 128;
    std::array<std::optional<ShortDivide>, 3> divides;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] > 1 && !(divides[i] = shortDivide(boxes[i])))
            return false;
    if (blackAlone(pixels, w, h, stride)) {
        blurAlpha(pixels, w, h, stride, boxes, divides);
        return true;
    }
    struct Scratch {
        std::vector<quint32> turned, blurred, strip, clear;
        std::vector<quint16> sums;
    };
    thread_local Scratch scratch;
    scratch.turned.resize(size_t(kRows) * size_t(w));
    scratch.blurred.resize(scratch.turned.size());
    scratch.strip.resize(size_t(kColumns) * size_t(h));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int radius = (boxes[i] - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y0 = 0; y0 < h; y0 += kRows) {
            const int n = std::min(kRows, h - y0);
            quint32* band = pixels + qsizetype(y0) * stride;
            transpose(band, stride, w, n, scratch.turned.data(), n);
            boxDown(scratch.turned.data(), n, scratch.blurred.data(), n, n, w, radius, *divides[i], scratch.sums, scratch.clear);
            transpose(scratch.blurred.data(), n, n, w, band, stride);
        }
        for (int x0 = 0; x0 < w; x0 += kColumns) {
            const int m = std::min(kColumns, w - x0);
            boxDown(pixels + x0, stride, scratch.strip.data(), m, m, h, radius, *divides[i], scratch.sums, scratch.clear);
            for (int y = 0; y < h; ++y)
                std::copy_n(scratch.strip.data() + qsizetype(y) * m, m, pixels + qsizetype(y) * stride + x0);
        }
    }
    return true;
}

#endif

} // namespace

bool blurChangesNothing(double sigma)
{
    if (!(sigma >= 0.2))
        return true;
    const std::array<int, 3> boxes = boxesFor(sigma);
    return std::all_of(boxes.begin(), boxes.end(), [](int box) { return box <= 1; });
}

void gaussianBlur(QImage& image, double sigma)
{
    if (image.isNull() || blurChangesNothing(sigma))
        return;
    boxBlur(image, boxesFor(sigma));
}

void boxBlur(QImage& image, const std::array<int, 3>& boxes)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
#if defined(__SSE2__)
    if (blurInLanes(pixels, w, h, stride, boxes))
        return;
#endif
    std::vector<quint32> line(static_cast<size_t>(w));
    std::vector<quint32> band;
    for (int box : boxes) {
        const int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = 0; y < h; ++y) {
            quint32* row = pixels + qsizetype(y) * stride;
            boxLine(row, line.data(), w, 1, radius);
            std::copy_n(line.data(), w, row);
        }
        boxColumns(pixels, w, h, stride, radius, band);
    }
}

void adjustSaturation(QImage& image, double amount)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 p = row[x];
            const int a = int(p >> 24);
            if (a == 0)
                continue;
            const double r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            auto ch = [&](double c) { return quint32(std::clamp(luma + (c - luma) * amount, 0.0, double(a))); };
            row[x] = (quint32(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
        }
    }
}

void adjustBrightness(QImage& image, double amount)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint32 p = row[x];
            const int a = int(p >> 24);
            auto ch = [&](int c) { return quint32(std::clamp(c + int(amount * a), 0, a)); };
            row[x] = (quint32(a) << 24) | (ch(int((p >> 16) & 0xff)) << 16) | (ch(int((p >> 8) & 0xff)) << 8) |
                     ch(int(p & 0xff));
        }
    }
}

} // namespace tovik::ui
