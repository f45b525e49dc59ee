#include "platform/keys/server_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovik::platform {
namespace {

// Server stamps in milliseconds, read at uptimes in seconds; the server's clock starts
// 1000 s before ours.
struct Reading {
    quint32 serverMs;
    double readAt;
    double expected;
};

struct TimeCase {
    const char* name;
    std::vector<Reading> readings;
};

class ServerTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(ServerTimes, AreMappedOntoUptime)
{
    ServerTime time;
    for (const Reading& r : GetParam().readings)
        EXPECT_NEAR(time.toUptime(r.serverMs, r.readAt), r.expected, 1e-6) << r.serverMs << " read at " << r.readAt;
}

// clang-format off
const std::vector<TimeCase> cases{
    // A tap of 0.11 s whose release a busy main thread read 0.4 s late stays 0.11 s long.
    {"late_release_keeps_its_time", {{4000000, 3000.000, 3000.000}, {4000110, 3000.510, 3000.110}}},
    // The quickest reading sets the offset, also when it comes later.
    {"quickest_reading_wins",       {{4000000, 3000.050, 3000.050}, {4000200, 3000.200, 3000.200},
                                     {4000300, 3000.400, 3000.300}}},
    // The server's 32-bit clock wraps.
    {"wraps",                       {{0xFFFFFF00u, 5000.000, 5000.000}, {0x00000040u, 5000.320, 5000.320}}},
    // The server's clock jumped (a new server, a resume): the offset starts again.
    {"jump_starts_again",           {{4000000, 3000.000, 3000.000}, {4001000, 3100.000, 3100.000},
                                     {4001100, 3100.100, 3100.100}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ServerTimes, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovik::platform
