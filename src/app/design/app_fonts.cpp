#include "app/design/app_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

#include "ui/text/font.h"

// Outside any namespace, as the resource's initialiser is.
static void initMarksFont()
{
    Q_INIT_RESOURCE(marks_font);
}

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

bool registerMarksFont()
{
    // The marks the texts use that text fonts may lack (the pause mark of what was said): a
    // face of the program's own, inside it, which the text falls back to wherever it runs.
    static const bool registered = [] {
        initMarksFont();
        return QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/TovikMarks-Regular.ttf")) >= 0;
    }();
    return registered;
}

int registerAppFonts()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    loaded = 0;
    if (registerMarksFont())
        ++loaded;
    for (const QString& folder : appFontFolders())
        loaded += ui::fonts::registerFolder(folder);
    return loaded;
}

} // namespace tovik::design
