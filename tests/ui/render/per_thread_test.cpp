#include <gtest/gtest.h>

#include <thread>

#include "ui/render/per_thread.h"

using namespace tovik::ui;

namespace {

int g_made = 0;
int g_gone = 0;

struct Table {
    Table() { ++g_made; }
    ~Table() { ++g_gone; }
    int uses = 0;
};

} // namespace

// A worker's table goes when the worker ends (one that renders once leaves nothing behind);
// the GUI thread keeps one table across calls and through the worker's end.
TEST(PerThread, AWorkersTableGoesWithItAndTheGuiThreadsStays)
{
    ++perThread<Table>().uses;
    ++perThread<Table>().uses;
    EXPECT_EQ(perThread<Table>().uses, 2);
    const int madeBefore = g_made;
    const int goneBefore = g_gone;
    std::thread worker([] { ++perThread<Table>().uses; });
    worker.join();
    EXPECT_EQ(g_made, madeBefore + 1);
    EXPECT_EQ(g_gone, goneBefore + 1);
    EXPECT_EQ(perThread<Table>().uses, 2);
}
