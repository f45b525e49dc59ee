#include "core/update/file_list.h"

#include "core/error.h"
#include "core/update/bundle_layout.h"
#include "core/update/checksum.h"
#include "core/update/update_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

namespace tovik {

QByteArray FileList::toJson() const
{
    QList<File> sortedFiles = files;
    std::stable_sort(sortedFiles.begin(), sortedFiles.end(), [](const File& a, const File& b) { return a.path < b.path; });
    QList<Link> sortedLinks = links;
    std::stable_sort(sortedLinks.begin(), sortedLinks.end(), [](const Link& a, const Link& b) { return a.path < b.path; });
    QJsonArray fileArray;
    for (const File& f : sortedFiles) {
        QJsonObject entry{{QStringLiteral("path"), f.path}, {QStringLiteral("sha256"), f.sha256}, {QStringLiteral("executable"), f.executable}};
        if (f.size)
            entry.insert(QStringLiteral("size"), double(*f.size));
        fileArray.append(entry);
    }
    QJsonArray linkArray;
    for (const Link& l : sortedLinks)
        linkArray.append(QJsonObject{{QStringLiteral("path"), l.path}, {QStringLiteral("target"), l.target}});
    const QJsonObject object{{QStringLiteral("identifier"), identifier},
                             {QStringLiteral("build"), build},
                             {QStringLiteral("files"), fileArray},
                             {QStringLiteral("links"), linkArray}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool FileList::File::matches(const File& found) const
{
    return path == found.path && sha256 == found.sha256 && executable == found.executable && (!size || size == found.size);
}

std::optional<qint64> FileList::contentSize() const
{
    // Saturates rather than overflows: the caller bounds it anyway.
    qint64 total = 0;
    const auto add = [&total](qint64 bytes) {
        if (__builtin_add_overflow(total, bytes, &total))
            total = std::numeric_limits<qint64>::max();
    };
    for (const File& f : files) {
        if (!f.size)
            return std::nullopt;
        add(*f.size);
    }
    for (const Link& l : links)
        add(QFile::encodeName(l.target).size());
    return total;
}

std::optional<FileList> FileList::parse(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QStringLiteral("identifier")).isString() || !object.value(QStringLiteral("build")).isString())
        return std::nullopt;
    FileList list;
    // A path listed twice (as two files, or a file and a link) says two things of one
    // entry: such a list is refused rather than one of them believed.
    QSet<QString> paths;
    const auto fresh = [&paths](const QString& path) {
        if (paths.contains(path))
            return false;
        paths.insert(path);
        return true;
    };
    list.identifier = object.value(QStringLiteral("identifier")).toString();
    list.build = object.value(QStringLiteral("build")).toString();
    for (const QJsonValue& value : object.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = value.toObject();
        if (!f.value(QStringLiteral("path")).isString() || !f.value(QStringLiteral("sha256")).isString())
            return std::nullopt;
        std::optional<qint64> size;
        if (f.contains(QStringLiteral("size"))) {
            const double bytes = f.value(QStringLiteral("size")).toDouble(-1);
            // Whole, not negative, and within what a double holds exactly.
            if (!(bytes >= 0) || bytes > 9007199254740992.0 || std::floor(bytes) != bytes)
                return std::nullopt;
            size = qint64(bytes);
        }
        if (!fresh(f.value(QStringLiteral("path")).toString()))
            return std::nullopt;
        list.files.append({f.value(QStringLiteral("path")).toString(), f.value(QStringLiteral("sha256")).toString(),
                           f.value(QStringLiteral("executable")).toBool(), size});
    }
    for (const QJsonValue& value : object.value(QStringLiteral("links")).toArray()) {
        const QJsonObject l = value.toObject();
        if (!l.value(QStringLiteral("path")).isString() || !l.value(QStringLiteral("target")).isString())
            return std::nullopt;
        if (!fresh(l.value(QStringLiteral("path")).toString()))
            return std::nullopt;
        list.links.append({l.value(QStringLiteral("path")).toString(), l.value(QStringLiteral("target")).toString()});
    }
    return list;
}

FileList FileList::scan(const QString& folder, const QString& identifier, const QString& build)
{
    FileList list{identifier, build, {}, {}};
    const QDir root(folder);
    const QStringList unlisted = {BundleLayout::fileList(), BundleLayout::signature(), BundleLayout::releaseSignature()};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (unlisted.contains(relative))
            continue;
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            throw Error(QStringLiteral("can't read ") + relative);
        if (S_ISLNK(info.st_mode)) {
            const auto target = AppUpdate::readLink(path);
            if (!target)
                throw Error(QStringLiteral("can't read ") + relative);
            list.links.append({relative, *target});
        } else if (S_ISREG(info.st_mode)) {
            list.files.append({relative, AppUpdate::sha256(path), (info.st_mode & S_IXUSR) != 0, qint64(info.st_size)});
        } else if (!S_ISDIR(info.st_mode)) {
            throw Error(relative + QStringLiteral(" is not a file, folder or link"));
        }
    }
    return list;
}

} // namespace tovik
