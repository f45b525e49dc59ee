#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/test_support.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    tovik::test::isolateUserFolders();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
