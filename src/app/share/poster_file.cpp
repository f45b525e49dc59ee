#include "app/share/poster_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

namespace tovik::PosterFile {

using namespace Qt::StringLiterals;

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        bytes.clear();
    return bytes;
}

std::optional<QString> writePng(const QImage& image, const QString& path)
{
    if (QFileInfo(path).isDir())
        return u"a folder has that name"_s;
    const QByteArray bytes = png(image);
    if (bytes.isEmpty())
        return u"the image could not be encoded"_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace tovik::PosterFile
