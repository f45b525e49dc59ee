#include <gtest/gtest.h>

#include <QDir>

#include "support/test_support.h"

TEST(TestSupport, HomeIsIsolated)
{
    EXPECT_EQ(QDir::homePath(), tovik::test::testHome());
}
