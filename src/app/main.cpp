#include <QApplication>

#include "app/cli/command_line_tools.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setQuitOnLastWindowClosed(false);
    if (const auto status = tovik::runCommandLineTool(QApplication::arguments()))
        return *status;
    return QApplication::exec();
}
