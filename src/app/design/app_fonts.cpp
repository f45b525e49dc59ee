#include "app/design/app_fonts.h"

#include <QCoreApplication>
#include <QDir>

#include "ui/text/font.h"

namespace tovik::design {

QStringList appFontFolders()
{
    QStringList folders;
#ifdef TOVIK_FONT_DIR
    folders << QStringLiteral(TOVIK_FONT_DIR);
#endif
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"));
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
