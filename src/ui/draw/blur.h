#pragma once

#include <QImage>
#include <array>

namespace tovik::ui {

// The blur radius of the Parts (points) as the Gaussian's standard deviation.
inline double sigmaForRadius(double radius) { return radius / 2; }

// Blurs a premultiplied ARGB image in place with a Gaussian of the given standard
// deviation in pixels, approximated by three box blurs per axis.
void gaussianBlur(QImage& image, double sigma);
// Three box passes, each along the rows and then down the columns, of the given odd widths
// (1 leaves the pixels as they are): every channel becomes the mean of the box around it,
// rounded, with transparency past the edges. gaussianBlur() is this with the widths whose
// passes together come closest to the Gaussian.
void boxBlur(QImage& image, const std::array<int, 3>& boxes);
// Whether gaussianBlur() with this deviation leaves every pixel as it is (too small for any
// of its boxes to reach a neighbour).
bool blurChangesNothing(double sigma);

// Multiplies the saturation of every pixel (1 leaves it as it is, 0 greys it).
void adjustSaturation(QImage& image, double amount);
// Adds to every colour channel (−1...1), keeping transparency.
void adjustBrightness(QImage& image, double amount);

} // namespace tovik::ui
