#include "ui/draw/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    std::vector<quint32> line(static_cast<size_t>(w));
    std::vector<quint32> band;
    for (int box : boxesFor(sigma)) {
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
