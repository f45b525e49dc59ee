#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tovik {

// The signed list of an installed folder: the program's identifier and build, and every
// file (with its SHA-256, its size and whether it is executable) and link (with its
// target) inside, by path relative to the folder. The signature files themselves are not
// listed. Lists written before sizes were signed have none; they still read.
struct FileList {
    struct File {
        QString path;
        QString sha256;
        bool executable = false;
        std::optional<qint64> size; // in bytes; none in a list of the older form
        bool operator==(const File&) const = default;
        // Whether `found` on disk is this signed entry (the size only where one was signed).
        bool matches(const File& found) const;
    };
    struct Link {
        QString path;
        QString target;
        bool operator==(const Link&) const = default;
    };

    QString identifier;
    QString build; // decimal text, read with the build-number rule
    QList<File> files;
    QList<Link> links;

    // Compact JSON with the entries sorted by path: the exact bytes that are signed.
    QByteArray toJson() const;
    // The bytes the files and link texts take, none when a file carries no size.
    std::optional<qint64> contentSize() const;
    static std::optional<FileList> parse(const QByteArray& json);

    // Lists the folder as it is. Throws tovik::Error for an item that is neither a file, a
    // folder nor a link, or a file that cannot be read.
    static FileList scan(const QString& folder, const QString& identifier, const QString& build);

    bool operator==(const FileList&) const = default;
};

} // namespace tovik
