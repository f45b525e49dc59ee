#include "app/components/app_icon_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

namespace tovik::components {

namespace {

QStringList xdgDataFolders()
{
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    folders << (dirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                               : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts));
    return folders;
}

// The value of a key in the "[Desktop Entry]" group, unlocalised.
std::optional<QString> entryValue(const QString& desktopFile, const QString& key)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

DesktopFileIcons::DesktopFileIcons(QStringList dataFolders)
{
    for (const QString& folder : dataFolders.isEmpty() ? xdgDataFolders() : dataFolders)
        if (QDir::isAbsolutePath(folder)) // a relative entry would search the current folder
            m_applicationFolders << QDir(folder).filePath(QStringLiteral("applications"));
    m_folderFiles.resize(m_applicationFolders.size());
}

const QList<DesktopFileIcons::DesktopFile>& DesktopFileIcons::filesOf(qsizetype folder)
{
    // A folder's time changes when a file is added, removed or renamed into it. That clock
    // ticks coarsely, so a listing made within a second of the change may have missed a
    // file written in the same tick: it is made again until it is older than that.
    const QDateTime modified = QFileInfo(m_applicationFolders[folder]).lastModified();
    std::optional<FolderFiles>& known = m_folderFiles[folder];
    if (known && known->modified == modified && known->read > modified.addSecs(1))
        return known->files;
    FolderFiles listed{modified, QDateTime::currentDateTime(), {}};
    const QFileInfoList files =
        QDir(m_applicationFolders[folder]).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        const QString base = f.completeBaseName();
        listed.files.append({f.absoluteFilePath(), base, base.section(QLatin1Char('.'), -1),
                             entryValue(f.absoluteFilePath(), QStringLiteral("StartupWMClass"))});
    }
    known = std::move(listed);
    return known->files;
}

std::optional<QString> DesktopFileIcons::applicationLocation(const QString& bundleID)
{
    if (bundleID.isEmpty())
        return std::nullopt;
    // A file named after the id ("firefox.desktop", "org.gnome.Nautilus.desktop" for
    // "Nautilus"), else one that names the id as its window class.
    std::optional<QString> byClass;
    for (qsizetype folder = 0; folder < m_applicationFolders.size(); ++folder) {
        for (const DesktopFile& f : filesOf(folder)) {
            if (f.base.compare(bundleID, Qt::CaseInsensitive) == 0 || f.lastPart.compare(bundleID, Qt::CaseInsensitive) == 0)
                return f.path;
            if (!byClass && f.windowClass && f.windowClass->compare(bundleID, Qt::CaseInsensitive) == 0)
                byClass = f.path;
        }
    }
    return byClass;
}

std::optional<QString> DesktopFileIcons::iconName(const QString& desktopFile)
{
    return entryValue(desktopFile, QStringLiteral("Icon"));
}

bool DesktopFileIcons::isSafeIconName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && !name.contains(QChar(0));
}

QImage DesktopFileIcons::icon(const QString& location)
{
    const std::optional<QString> name = iconName(location);
    if (!name || !isSafeIconName(*name))
        return {};
    if (QIcon::themeName().isEmpty() && QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    const QIcon themed = QIcon::fromTheme(*name);
    if (themed.isNull())
        return {};
    return themed.pixmap(QSize(128, 128)).toImage();
}

} // namespace tovik::components
