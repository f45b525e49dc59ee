#pragma once

#include "app/posters/poster_bitmap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace tovik {

// A poster with the file name it is saved under (without extension).
struct NamedPoster {
    QString name;
    PosterBitmap bitmap;
};

// The outcome of saving every room: the new folder, or why nothing was saved.
struct PosterSave {
    std::optional<QString> folder;
    QString error;
    bool ok() const { return folder.has_value(); }
};

namespace PosterFile {

enum class Format { png, tiff };

// The image in the format; none when it cannot be encoded.
std::optional<QByteArray> encode(const PosterBitmap& bitmap, Format format);

// Writes every poster as a PNG into a new folder named `folder` inside `parent`
// ("Name (2)" ... "Name (1000)" when the name is taken). The files are written into a
// hidden folder beside it first and that folder takes its name only once every file is
// whole, so a failure leaves no half-filled folder behind and never replaces one.
PosterSave saveAll(const QList<NamedPoster>& posters, const QString& parent, const QString& folder);

// The description of a poster that gave no image.
QString unknownWriteError();

} // namespace PosterFile

} // namespace tovik
