// Handing cold file pages back: a read-only file mapping leaves the process's memory and reads
// the same, a read-only mapping holding a private copy keeps it, and writable memory and a
// kept mapping are never touched.

#include <gtest/gtest.h>

#include "core/memory/cold_pages.h"

#include <QTemporaryDir>

#include <cstdint>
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

// Pages of the range mapped into this process now (not merely in the page cache).
std::size_t residentPages(void* at, std::size_t size)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::vector<std::uint64_t> entries((size + page - 1) / page);
    const off_t first = off_t(reinterpret_cast<std::uintptr_t>(at) / page * sizeof(std::uint64_t));
    const ssize_t read = pread(fd, entries.data(), entries.size() * sizeof(std::uint64_t), first);
    close(fd);
    std::size_t count = 0;
    for (std::size_t i = 0; read > 0 && i < std::size_t(read) / sizeof(std::uint64_t); ++i)
        count += (entries[i] >> 63) & 1;
    return count;
}

} // namespace

TEST(ColdPages, AReadOnlyFileMappingLeavesMemoryAndReadsTheSame)
{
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
    void* readOnly = mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, fd, 0);
    void* writable = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(readOnly, MAP_FAILED);
    // Relocated read-only data: written once, then made read-only; the file does not hold it.
    void* copied = mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ASSERT_NE(copied, MAP_FAILED);
    static_cast<char*>(copied)[4096] = char(bytes[4096] + 1);
    ASSERT_EQ(mprotect(copied, kSize, PROT_READ), 0);
    close(fd);
    // A second file kept out of it (a model's weights) stays mapped.
    const std::string keptPath = dir.filePath(QStringLiteral("kept")).toStdString();
    const int keptFd = open(keptPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(keptFd, 0);
    ASSERT_EQ(write(keptFd, bytes.data(), kSize), ssize_t(kSize));
    void* keptMapping = mmap(nullptr, kSize, PROT_READ, MAP_PRIVATE, keptFd, 0);
    close(keptFd);
    ASSERT_NE(keptMapping, MAP_FAILED);
    ASSERT_EQ(std::memcmp(keptMapping, bytes.data(), kSize), 0);
    std::shared_ptr<const void> kept = ColdPages::keep({static_cast<const std::byte*>(keptMapping), kSize});
    ASSERT_NE(writable, MAP_FAILED);
    std::memcpy(writable, bytes.data(), kSize);
    ASSERT_EQ(std::memcmp(readOnly, bytes.data(), kSize), 0);
    const std::size_t before = residentPages(readOnly, kSize);

    ASSERT_GT(before, 0u) << "no page of the mapping was resident";
    const std::size_t asked = ColdPages::giveBack();

    EXPECT_GE(asked, kSize);
    EXPECT_EQ(residentPages(readOnly, kSize), 0u) << before << " pages were resident";
    EXPECT_EQ(residentPages(writable, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(residentPages(keptMapping, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)));
    // Once its handle goes, it is given back as any other.
    kept.reset();
    ColdPages::giveBack();
    EXPECT_LT(residentPages(keptMapping, kSize), kSize / std::size_t(sysconf(_SC_PAGESIZE)) / 2);
    munmap(keptMapping, kSize);
    EXPECT_EQ(std::memcmp(readOnly, bytes.data(), kSize), 0);
    EXPECT_EQ(std::memcmp(writable, bytes.data(), kSize), 0);
    EXPECT_EQ(static_cast<const char*>(copied)[4096], char(bytes[4096] + 1));
    EXPECT_EQ(std::memcmp(static_cast<const char*>(copied) + 8192, bytes.data() + 8192, kSize - 8192), 0);
    munmap(readOnly, kSize);
    munmap(copied, kSize);
    munmap(writable, kSize);
}
