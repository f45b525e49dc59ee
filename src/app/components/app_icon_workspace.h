#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tovik::components {

// Where a row's application icon comes from: the installed application of an
// application id, and the icon the desktop shows for it.
class AppIconWorkspace {
public:
    virtual ~AppIconWorkspace() = default;
    // The location of the installed application, or none when it is not installed.
    virtual std::optional<QString> applicationLocation(const QString& bundleID) = 0;
    // The icon of the application at that location (a null image when it has none).
    virtual QImage icon(const QString& location) = 0;
};

// The desktop files of the XDG applications folders: an application id (the class of
// a window's WM_CLASS) finds the file whose StartupWMClass or file name matches, and
// its Icon key names an icon of the icon theme. An icon name holding "/" or ".." is
// refused: icons come from the theme only, never from a path.
class DesktopFileIcons final : public AppIconWorkspace {
public:
    // The "applications" folders under these data folders; the XDG ones when empty.
    explicit DesktopFileIcons(QStringList dataFolders = {});
    std::optional<QString> applicationLocation(const QString& bundleID) override;
    QImage icon(const QString& location) override;

    // The Icon value of a desktop file's main group, or none.
    static std::optional<QString> iconName(const QString& desktopFile);
    static bool isSafeIconName(const QString& name);

private:
    // A folder's desktop files with their window classes, read again once the folder is
    // modified: rows ask for ids with no desktop file on every frame, and reading every
    // file of the folders each time took milliseconds of the main thread's frame.
    struct DesktopFile {
        QString path;
        QString base; // the file name without ".desktop"
        QString lastPart; // of the base, after its last "."
        std::optional<QString> windowClass;
    };
    struct FolderFiles {
        QDateTime modified;
        QDateTime read; // when the files were listed
        QList<DesktopFile> files;
    };
    const QList<DesktopFile>& filesOf(qsizetype folder);

    QStringList m_applicationFolders;
    QList<std::optional<FolderFiles>> m_folderFiles;
};

} // namespace tovik::components
