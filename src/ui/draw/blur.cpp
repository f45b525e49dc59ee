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

// One box pass along a line of `count` pixels spaced `stride` apart, written packed
// into dst; beyond the ends lies transparency.
void boxLine(const quint32* src, quint32* dst, int count, int stride, int radius)
{
    const int width = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
        if (i < 0 || i >= count)
            return;
        const quint32 p = src[qsizetype(i) * stride];
        sum[0] += sign * int(p & 0xff);
        sum[1] += sign * int((p >> 8) & 0xff);
        sum[2] += sign * int((p >> 16) & 0xff);
        sum[3] += sign * int(p >> 24);
    };
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        const int half = width / 2;
        const quint32 b = quint32((sum[0] + half) / width), g = quint32((sum[1] + half) / width),
                      r = quint32((sum[2] + half) / width), a = quint32((sum[3] + half) / width);
        dst[i] = b | (g << 8) | (r << 16) | (a << 24);
        add(i - radius, -1);
    }
}

} // namespace

void gaussianBlur(QImage& image, double sigma)
{
    if (sigma < 0.2 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    std::vector<quint32> line(size_t(std::max(w, h)));
    for (int box : boxesFor(sigma)) {
        const int radius = (box - 1) / 2;
        if (radius <= 0)
            continue;
        for (int y = 0; y < h; ++y) {
            quint32* row = pixels + qsizetype(y) * stride;
            boxLine(row, line.data(), w, 1, radius);
            std::copy_n(line.data(), w, row);
        }
        for (int x = 0; x < w; ++x) {
            boxLine(pixels + x, line.data(), h, stride, radius);
            for (int y = 0; y < h; ++y)
                pixels[qsizetype(y) * stride + x] = line[size_t(y)];
        }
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
