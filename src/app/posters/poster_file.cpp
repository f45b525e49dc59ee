#include "app/posters/poster_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace tovik::PosterFile {

namespace {

constexpr int kLastNumber = 1000;

QString quoted(const QString& name)
{
    return QStringLiteral("“") + name + QStringLiteral("”");
}

// Moves the finished folder to its name unless something of that name appeared.
bool renameNoReplace(const QString& from, const QString& to, int& error)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    error = errno;
    return false;
}

} // namespace

QString unknownWriteError()
{
    return QStringLiteral("The file couldn’t be saved.");
}

std::optional<QByteArray> encode(const PosterBitmap& bitmap, Format format)
{
    if (bitmap.image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, format == Format::png ? QByteArrayLiteral("png") : QByteArrayLiteral("tiff"));
    if (!writer.write(bitmap.image) || data.isEmpty())
        return std::nullopt;
    return data;
}

PosterSave saveAll(const QList<NamedPoster>& posters, const QString& parent, const QString& folder)
{
    if (!QFileInfo(parent).isDir())
        return {std::nullopt, QStringLiteral("The folder ") + quoted(QFileInfo(parent).fileName()) + QStringLiteral(" doesn’t exist.")};
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".") + folder + QStringLiteral("-XXXXXX")));
    if (!staging.isValid())
        return {std::nullopt, QStringLiteral("You don’t have permission to save in the folder ")
                                  + quoted(QFileInfo(parent).fileName()) + QStringLiteral(".")};
    for (const NamedPoster& poster : posters) {
        const std::optional<QByteArray> png = encode(poster.bitmap, Format::png);
        if (!png)
            return {std::nullopt, unknownWriteError()};
        QFile file(QDir(staging.path()).filePath(poster.name + QStringLiteral(".png")));
        // Two rooms of one name would overwrite each other: the second fails instead.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return {std::nullopt, QStringLiteral("The file ") + quoted(poster.name + QStringLiteral(".png"))
                                      + QStringLiteral(" couldn’t be saved: ") + file.errorString() + QStringLiteral(".")};
        if (file.write(*png) != png->size() || !file.flush()) {
            const QString why = file.errorString();
            return {std::nullopt, QStringLiteral("The file ") + quoted(poster.name + QStringLiteral(".png"))
                                      + QStringLiteral(" couldn’t be saved: ") + why + QStringLiteral(".")};
        }
        file.close();
    }
    // The folder is readable like one made by hand, not private like a temporary one.
    QFile::setPermissions(staging.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther);
    for (int n = 1; n <= kLastNumber; ++n) {
        const QString name = n == 1 ? folder : folder + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")");
        const QString target = QDir(parent).filePath(name);
        int error = 0;
        if (renameNoReplace(staging.path(), target, error)) {
            staging.setAutoRemove(false);
            return {target, QString()};
        }
        if (error != EEXIST && error != ENOTEMPTY)
            return {std::nullopt, QStringLiteral("The folder ") + quoted(name) + QStringLiteral(" couldn’t be made: ")
                                      + QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(".")};
    }
    return {std::nullopt, QStringLiteral("The folder ") + quoted(folder) + QStringLiteral(" couldn’t be made because a folder with the same name already exists.")};
}

} // namespace tovik::PosterFile
