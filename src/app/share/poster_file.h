#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

namespace tovik::PosterFile {

// The image as PNG bytes; empty when it cannot be encoded.
QByteArray png(const QImage& image);
// Writes the image as a PNG file: into a temporary file beside `path`, renamed into place
// once whole, so an existing file is replaced only by a complete one. Returns the
// failure's text, or nothing when the file is written.
std::optional<QString> writePng(const QImage& image, const QString& path);

} // namespace tovik::PosterFile
