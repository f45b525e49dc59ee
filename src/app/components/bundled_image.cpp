#include "app/components/bundled_image.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "app/components/drawn_art.h"
#include "ui/draw/image_cache.h"

namespace tovik::components::BundledImage {

namespace {

ui::ImageCache& cache()
{
    static ui::ImageCache images(16 << 20);
    return images;
}

std::optional<QStringList>& folderOverride()
{
    static std::optional<QStringList> folders;
    return folders;
}

} // namespace

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && !name.contains(QChar(0));
}

QStringList searchFolders()
{
    if (folderOverride())
        return *folderOverride();
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"))};
}

void setSearchFolders(const QStringList& folders)
{
    folderOverride() = folders;
}

namespace {

std::optional<QImage> find(const QString& name, const QString& ext, const QString& folder, bool keep)
{
    if (!isPlainName(name) || !isPlainName(ext) || !isPlainName(folder))
        return std::nullopt;
    const QString key = folder + QLatin1Char('/') + name;
    if (std::optional<QImage> found = cache().find(key))
        return found;
    QImage image;
    bool found = false;
    for (const QString& root : searchFolders()) {
        // Only absolute roots: a relative one would read from the current folder.
        if (!QDir::isAbsolutePath(root))
            continue;
        const QString path = QDir(root).filePath(key + QLatin1Char('.') + ext);
        if (QFileInfo(path).isFile()) {
            image.load(path);
            found = true; // an unreadable file gives none
            break;
        }
    }
    if (!found)
        image = drawnArt(folder, name);
    if (image.isNull())
        return std::nullopt;
    if (keep)
        cache().insert(key, image);
    return image;
}

} // namespace

std::optional<QImage> load(const QString& name, const QString& ext, const QString& folder)
{
    return find(name, ext, folder, true);
}

std::optional<QImage> read(const QString& name, const QString& ext, const QString& folder)
{
    return find(name, ext, folder, false);
}

} // namespace tovik::components::BundledImage
