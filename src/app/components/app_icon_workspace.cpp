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
}

std::optional<QString> DesktopFileIcons::applicationLocation(const QString& bundleID)
{
    if (bundleID.isEmpty())
        return std::nullopt;
    // A file named after the id ("firefox.desktop", "org.gnome.Nautilus.desktop" for
    // "Nautilus"), else one that names the id as its window class.
    std::optional<QString> byClass;
    for (const QString& folder : m_applicationFolders) {
        const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo& f : files) {
            const QString base = f.completeBaseName();
            if (base.compare(bundleID, Qt::CaseInsensitive) == 0 ||
                base.section(QLatin1Char('.'), -1).compare(bundleID, Qt::CaseInsensitive) == 0)
                return f.absoluteFilePath();
            if (!byClass) {
                const std::optional<QString> wmClass = entryValue(f.absoluteFilePath(), QStringLiteral("StartupWMClass"));
                if (wmClass && wmClass->compare(bundleID, Qt::CaseInsensitive) == 0)
                    byClass = f.absoluteFilePath();
            }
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
