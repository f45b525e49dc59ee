#include <QApplication>

#include "app/cli/command_line_tools.h"
#include "app/design/app_fonts.h"
#include "app/shell/app_delegate.h"
#include "core/brand/brand.h"
#include "core/crash/crash_reporter.h"
#include "core/log/log.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The screen probe runs alone; everything else is watched for crashes from here on.
    if (!arguments.contains(QStringLiteral("--screen-probe"))) {
        tovik::CrashReporter::start(arguments);
        if (arguments.contains(QStringLiteral("--crash-test")))
            tovik::CrashReporter::crashTest();
        if (arguments.contains(QStringLiteral("--crash-send")))
            tovik::CrashReporter::sendPending();
    }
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
