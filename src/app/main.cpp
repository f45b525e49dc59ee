#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovik"));
    QApplication::setQuitOnLastWindowClosed(false);
    return QApplication::exec();
}
