// Handing freed heap back: what a background read of the history leaves behind is given
// back to the system, not kept by the heap of the thread that read it.

#include <gtest/gtest.h>

#include "core/memory/freed_heap.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace tovik;

namespace {

double anonymousMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const auto& line : QString::fromLatin1(status.readAll()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("RssAnon:")))
            return line.simplified().split(u' ').value(1).toDouble() / 1024.0;
    }
    return -1;
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOVIK_SANITIZED_HEAP
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TOVIK_SANITIZED_HEAP)
constexpr bool sanitized = true; // the sanitizer's own allocator keeps its heap
#else
constexpr bool sanitized = false;
#endif

} // namespace

TEST(FreedHeap, GivesBackWhatAnotherThreadReadAndFreed)
{
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    if (anonymousMB() < 0)
        GTEST_SKIP() << "no /proc/self/status";
    // 40 MB of small blocks, as tens of thousands of records read on a worker; one block
    // read last stays alive, so the freed heap below it cannot shrink by itself.
    std::unique_ptr<char[]> kept;
    std::thread([&kept] {
        std::vector<std::unique_ptr<char[]>> records;
        for (int i = 0; i < 400000; ++i) {
            records.emplace_back(new char[100]);
            std::memset(records.back().get(), 1, 100);
        }
        kept.reset(new char[100]);
    }).join();
    const double before = anonymousMB();
    FreedHeap::giveBack();
    const double after = anonymousMB();
    EXPECT_GT(before - after, 20.0) << before << " MB before, " << after << " MB after";
}

TEST(FreedHeap, LargeBlocksGoBackWhenFreedEvenAfterALargerOneWas)
{
    if (sanitized)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    if (anonymousMB() < 0)
        GTEST_SKIP() << "no /proc/self/status";
    FreedHeap::keepFewHeaps();
    // A freed 8 MB block would have moved glibc's threshold for mapped blocks above 1 MB.
    {
        std::unique_ptr<char[]> large(new char[8 << 20]);
        std::memset(large.get(), 1, 8 << 20);
    }
    // 40 blocks of 1 MB (as page images), and a small one after them that stays.
    std::vector<std::unique_ptr<char[]>> images;
    for (int i = 0; i < 40; ++i) {
        images.emplace_back(new char[1 << 20]);
        std::memset(images.back().get(), 1, 1 << 20);
    }
    const std::unique_ptr<char[]> kept(new char[100]);
    std::memset(kept.get(), 1, 100);
    const double held = anonymousMB();
    images.clear();
    const double after = anonymousMB();
    EXPECT_GT(held - after, 30.0) << held << " MB held, " << after << " MB after";
}
