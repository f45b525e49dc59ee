#include "core/update/tool_runner.h"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(ToolRunner, ReturnsMergedOutputEvenWhenItIsLarge)
{
    const auto result = AppUpdate::run(QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStringLiteral("head -c 300000 /dev/zero | tr '\\0' a; echo; echo oops >&2; exit 3")}, 30);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output.size(), 300000 + 1 + 5);
    EXPECT_TRUE(result.output.endsWith(QStringLiteral("a\noops\n")));
}

TEST(ToolRunner, StopsAToolThatIgnoresTheLimit)
{
    const auto result = AppUpdate::run(QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStringLiteral("trap '' TERM; echo started; while :; do sleep 1; done")}, 0.5);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.output, QStringLiteral("sh took over 0 s"));
}

TEST(ToolRunner, AMissingToolDoesNotStart)
{
    const auto result = AppUpdate::run(QStringLiteral("/nonexistent/tool"), {}, 5);
    EXPECT_EQ(result.status, -1);
    EXPECT_FALSE(result.output.isEmpty());
}

} // namespace
} // namespace tovik
