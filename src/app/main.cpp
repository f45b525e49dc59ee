#include <QApplication>

#include "app/cli/command_line_tools.h"

int main(int argc, char** argv)
{
    if (const auto status = tovik::runCommandLineTool(argc, argv))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
