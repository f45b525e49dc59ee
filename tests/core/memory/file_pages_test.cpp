// A read-only file mapping taken out of the process and mapped in again: its pages leave the
// process's resident memory but stay in the page cache, come back without a read, and read
// the same throughout.

#include <gtest/gtest.h>

#include "core/memory/file_pages.h"

#include <QFile>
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

constexpr std::size_t kWeightBytes = 4 << 20;

std::size_t pageSize()
{
    return std::size_t(sysconf(_SC_PAGESIZE));
}

// Pages of the range in the page cache (mincore tells that of a file mapping).
std::size_t cachedPages(const void* at, std::size_t size)
{
    std::vector<unsigned char> cached((size + pageSize() - 1) / pageSize());
    if (mincore(const_cast<void*>(at), size, cached.data()) != 0)
        return 0;
    std::size_t count = 0;
    for (unsigned char c : cached)
        count += c & 1;
    return count;
}

// Pages of the range mapped into this process, from its page map.
std::size_t mappedPages(const void* at, std::size_t size)
{
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly))
        return 0;
    const std::size_t first = reinterpret_cast<std::uintptr_t>(at) / pageSize();
    std::vector<std::uint64_t> entries(size / pageSize());
    if (!pagemap.seek(qint64(first * sizeof(std::uint64_t))))
        return 0;
    pagemap.read(reinterpret_cast<char*>(entries.data()), qint64(entries.size() * sizeof(std::uint64_t)));
    std::size_t count = 0;
    for (std::uint64_t entry : entries)
        count += (entry >> 63) & 1; // present
    return count;
}

} // namespace

TEST(FilePages, UnmappedPagesStayCachedAndComeBackTheSame)
{
    // Not /tmp: on tmpfs a file's pages are memory with nowhere to go.
    const auto besideTheTest = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    QTemporaryDir dir(QString::fromStdString((besideTheTest / "file-pages-XXXXXX").string()));
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("weights")).toStdString();
    std::vector<char> bytes(kWeightBytes);
    for (std::size_t i = 0; i < kWeightBytes; ++i)
        bytes[i] = char(i * 13 + i / 4096);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, bytes.data(), kWeightBytes), ssize_t(kWeightBytes));
    ASSERT_EQ(fsync(fd), 0);
    const auto* mapped = static_cast<const std::byte*>(mmap(nullptr, kWeightBytes, PROT_READ, MAP_PRIVATE, fd, 0));
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::span<const std::byte> all(mapped, kWeightBytes);
    const std::size_t pages = kWeightBytes / pageSize();

    FilePages::mapResident(all);
    EXPECT_EQ(mappedPages(mapped, kWeightBytes), pages);

    FilePages::unmapResident(all);
    EXPECT_EQ(mappedPages(mapped, kWeightBytes), 0u);
    EXPECT_EQ(cachedPages(mapped, kWeightBytes), pages) << "the page cache keeps them";

    // A stretch inside rounds out to its whole pages (the kernel may map more around them).
    FilePages::mapResident(all.subspan(pageSize() + 100, pageSize()));
    EXPECT_EQ(mappedPages(mapped + pageSize(), 2 * pageSize()), 2u);

    FilePages::mapResident(all);
    EXPECT_EQ(mappedPages(mapped, kWeightBytes), pages);
    EXPECT_EQ(std::memcmp(mapped, bytes.data(), kWeightBytes), 0);

    // Nothing to do for nothing.
    FilePages::unmapResident({});
    FilePages::mapResident({});
    munmap(const_cast<std::byte*>(mapped), kWeightBytes);
}
