#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace tovik {

// Writes a zip archive with Unix modes: what the release tool packs a build into. Names
// are written as given (tests use it to make archives the extractor must refuse).
class ZipWriter {
public:
    void addFile(const QString& name, const QByteArray& content, mode_t mode = 0644);
    void addFolder(const QString& name, mode_t mode = 0755);
    void addLink(const QString& name, const QString& target);
    // Any type bits, for special files.
    void addRaw(const QString& name, const QByteArray& content, mode_t fullMode);
    // Adds a folder tree (files, folders, links) under `prefix`.
    void addTree(const QString& folder, const QString& prefix);

    QByteArray finish() const;
    // Writes the archive; false when the file cannot be written.
    bool write(const QString& path) const;

private:
    QByteArray m_body;
    QByteArray m_directory;
    int m_count = 0;
};

} // namespace tovik
