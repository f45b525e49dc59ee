// Handing cold file pages back: a read-only file mapping only this process has leaves
// memory, what it reads stays the same, and writable memory is never touched.

#include <gtest/gtest.h>

#include "core/memory/cold_pages.h"

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace tovik;

namespace {

constexpr std::size_t kSize = 4 << 20;

std::size_t residentPages(void* at, std::size_t size)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((size + page - 1) / page);
    if (mincore(at, size, resident.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (unsigned char r : resident)
        count += r & 1;
    return count;
}

} // namespace

TEST(ColdPages, AReadOnlyFileMappingLeavesMemoryAndReadsTheSame)
{
    // Not /tmp: on tmpfs a file's pages are memory with nowhere to go.
    const auto besideTheTest = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    QTemporaryDir dir(QString::fromStdString((besideTheTest / "cold-pages-XXXXXX").string()));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("pages")).toStdString();
    std::vector<char> bytes(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        bytes[i] = char(i * 7 + i / 4096);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), kSize), ssize_t(kSize));
    ASSERT_EQ(fsync(fd), 0); // dirty page cache is not reclaimed
    void* readOnly = mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, fd, 0);
    void* writable = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    close(fd);
    ASSERT_NE(readOnly, MAP_FAILED);
    // A second file kept out of it (a model's weights) stays in the page cache.
    const std::string keptPath = dir.filePath(QStringLiteral("kept")).toStdString();
    const int keptFd = open(keptPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(keptFd, 0);
    ASSERT_EQ(write(keptFd, bytes.data(), kSize), ssize_t(kSize));
    ASSERT_EQ(fsync(keptFd), 0);
    void* keptMapping = mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, keptFd, 0);
    close(keptFd);
    ASSERT_NE(keptMapping, MAP_FAILED);
    ASSERT_EQ(std::memcmp(keptMapping, bytes.data(), kSize), 0);
    std::shared_ptr<const void> kept = ColdPages::keep({static_cast<const std::byte*>(keptMapping), kSize});
    ASSERT_NE(writable, MAP_FAILED);
    std::memcpy(writable, bytes.data(), kSize);
    ASSERT_EQ(std::memcmp(readOnly, bytes.data(), kSize), 0);
    const std::size_t before = residentPages(readOnly, kSize);

    const std::size_t asked = ColdPages::giveBack();

    if (asked == 0)
        GTEST_SKIP() << "this kernel cannot be asked to reclaim pages";
    EXPECT_GE(asked, kSize);
    EXPECT_LT(residentPages(readOnly, kSize), before / 2) << before << " pages were resident";
    EXPECT_EQ(residentPages(writable, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(residentPages(keptMapping, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)));
    // Once its handle goes, it is given back as any other.
    kept.reset();
    ColdPages::giveBack();
    EXPECT_LT(residentPages(keptMapping, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)) / 2);
    munmap(keptMapping, kSize);
    EXPECT_EQ(std::memcmp(readOnly, bytes.data(), kSize), 0);
    EXPECT_EQ(std::memcmp(writable, bytes.data(), kSize), 0);
    munmap(readOnly, kSize);
    munmap(writable, kSize);
}
