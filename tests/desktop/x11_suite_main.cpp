// The `main` of the suites on the X desktop (run_desktop.sh): Qt on the X server, never on a
// Wayland display the caller may have, then every test.

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
