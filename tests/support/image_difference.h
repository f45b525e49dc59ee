#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace tovik::test {

// How two images differ, pixel by pixel as QImage::pixel reads them: the largest difference
// of any channel and how many pixels differ at all. Images of different sizes differ by 255.
struct ImageDifference {
    int most = 0;
    int pixels = 0;
};

enum class Channels { colour, colourAndAlpha };

inline ImageDifference imageDifference(const QImage& a, const QImage& b, Channels channels)
{
    ImageDifference d;
    if (a.size() != b.size())
        d.most = 255;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (channels == Channels::colourAndAlpha)
                most = std::max(most, std::abs(qAlpha(p) - qAlpha(q)));
            d.most = std::max(d.most, most);
            d.pixels += most > 0;
        }
    return d;
}

} // namespace tovik::test
