#pragma once

#include <QImage>

namespace tovik::ui {

// The blur radius of the Parts (points) as the Gaussian's standard deviation.
inline double sigmaForRadius(double radius) { return radius / 2; }

// Blurs a premultiplied ARGB image in place with a Gaussian of the given standard
// deviation in pixels, approximated by three box blurs per axis.
void gaussianBlur(QImage& image, double sigma);
// Whether gaussianBlur() with this deviation leaves every pixel as it is (too small for any
// of its boxes to reach a neighbour).
bool blurChangesNothing(double sigma);

// Multiplies the saturation of every pixel (1 leaves it as it is, 0 greys it).
void adjustSaturation(QImage& image, double amount);
// Adds to every colour channel (−1...1), keeping transparency.
void adjustBrightness(QImage& image, double amount);

} // namespace tovik::ui
