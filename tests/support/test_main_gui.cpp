#include <QApplication>
#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tovik::test::isolateUserFolders();
    // Views render offscreen unless the test run asks for its X server (Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
