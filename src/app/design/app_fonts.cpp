#include "app/design/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "ui/text/font.h"

namespace tovik::design {

QStringList appFontFolders()
{
    return appFontFolders(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QStringList appFontFolders(const QString& programFolder)
{
    if (!programFolder.isEmpty()) {
        const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/tovik/fonts"));
        if (QFileInfo(installed).isDir())
            return {installed};
    }
    QStringList folders;
#ifdef TOVIK_FONT_DIR
    folders << QStringLiteral(TOVIK_FONT_DIR);
#endif
    if (!programFolder.isEmpty())
        folders << QDir(programFolder).filePath(QStringLiteral("fonts"));
    return folders;
}

int registerAppFonts()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    loaded = 0;
    for (const QString& folder : appFontFolders())
        loaded += ui::fonts::registerFolder(folder);
    return loaded;
}

} // namespace tovik::design
