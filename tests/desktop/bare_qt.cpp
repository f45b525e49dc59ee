// A Qt 6 program that does nothing but run its event loop on the display: what any Qt program
// holds, the reference beside the tray's memory in idle_memory.
#include <QGuiApplication>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return app.exec();
}
