#include <QApplication>

#include "app/cli/command_line_tools.h"
#include "app/design/app_fonts.h"
#include "app/main_window/main_window.h"
#include "app/shell/app_delegate.h"
#include "core/brand/brand.h"
#include "core/account/account.h"
#include "core/crash/crash_reporter.h"
#include "core/log/log.h"
#include "core/store/dictation_store.h"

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
    // The main window alone, until the shell opens it.
    if (QApplication::arguments().contains(QStringLiteral("--main-window"))) {
        std::shared_ptr<tovik::DictationStore> store;
        try {
            store = tovik::DictationStore::openDefault();
        } catch (const std::exception& error) {
            tovik::Log::error(QStringLiteral("Open history: ") + QString::fromUtf8(error.what()));
            store = std::make_shared<tovik::DictationStore>(); // the window over an empty history
        }
        tovik::Account account;
        tovik::MainWindow window(store, account);
        window.show();
        return QApplication::exec();
    }
    tovik::AppDelegate delegate;
    if (!delegate.launch())
        return 0;
    return QApplication::exec();
}
