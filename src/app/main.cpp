#include <QApplication>

#include "app/cli/command_line_tools.h"
#include "app/design/app_fonts.h"
#include "app/shell/app_delegate.h"
#include "core/brand/brand.h"
#include "core/log/log.h"

int main(int argc, char** argv)
{
    if (const auto status = tovik::runCommandLineTool(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setQuitOnLastWindowClosed(false);
    tovik::design::registerAppFonts();
    tovik::Log::info(tovik::Brand::name() + QStringLiteral(" build ") + QString::fromUtf8(TOVIK_BUILD_NUMBER));
    tovik::AppDelegate delegate;
    if (!delegate.launch())
        return 0;
    return QApplication::exec();
}
