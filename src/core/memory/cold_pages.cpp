#include "core/memory/cold_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace tovik::ColdPages {

namespace {

// A mapping of a real file's pages, read-only: what reclaiming cannot change the meaning of.
bool isReadOnlyFile(std::string_view permissions, std::string_view path)
{
    if (permissions.size() < 4 || permissions[1] == 'w')
        return false;
    if (path.empty() || path.front() != '/')
        return false; // the heap, stacks, [vdso] and anonymous memory
    if (path.starts_with("/dev/") || path.starts_with("/memfd:") || path.ends_with(" (deleted)"))
        return false; // devices and memory files have no file to read the pages back from
    return true;
}

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

struct KeptRanges {
    std::mutex mutex;
    std::vector<Range> ranges;
};

KeptRanges& kept()
{
    static KeptRanges* ranges = new KeptRanges; // handles may outlive static destruction
    return *ranges;
}

bool isKept(unsigned long start, unsigned long end)
{
    KeptRanges& all = kept();
    std::lock_guard lock(all.mutex);
    return std::any_of(all.ranges.begin(), all.ranges.end(),
                       [&](const Range& range) { return range.first < end && start < range.second; });
}

} // namespace

std::shared_ptr<const void> keep(std::span<const std::byte> mapping)
{
    const auto begin = reinterpret_cast<std::uintptr_t>(mapping.data());
    const Range range{begin, begin + mapping.size()};
    {
        std::lock_guard lock(kept().mutex);
        kept().ranges.push_back(range);
    }
    return std::shared_ptr<const void>(nullptr, [range](const void*) {
        KeptRanges& all = kept();
        std::lock_guard lock(all.mutex);
        const auto found = std::find(all.ranges.begin(), all.ranges.end(), range);
        if (found != all.ranges.end())
            all.ranges.erase(found);
    });
}

namespace {

// One mapping of /proc/self/smaps: its range, its permissions and path, and whether any of
// its pages is a private copy (relocated read-only data), which its file does not hold.
struct Mapping {
    unsigned long start = 0, end = 0;
    char permissions[8] = {};
    std::string path;
    long residentKB = 0;
    long copiedKB = -1; // unknown until its "Anonymous:" line
};

void unmapIfCold(const Mapping& m, std::size_t& asked)
{
    if (m.end <= m.start || m.residentKB == 0 || m.copiedKB != 0 || !isReadOnlyFile(m.permissions, m.path)
        || isKept(m.start, m.end))
        return;
    if (madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED) == 0)
        asked += m.end - m.start;
}

} // namespace

std::size_t giveBack()
{
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps)
        return 0;
    std::size_t asked = 0;
    Mapping mapping;
    char line[4096 + 256];
    while (std::fgets(line, sizeof line, smaps)) {
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            mapping.residentKB = kb;
            continue;
        }
        if (std::sscanf(line, "Anonymous: %ld kB", &kb) == 1) {
            mapping.copiedKB = kb;
            continue;
        }
        unsigned long start = 0, end = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3 || pathAt <= 0)
            continue; // another field of the mapping
        unmapIfCold(mapping, asked);
        std::string_view path(line + pathAt);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.remove_suffix(1);
        mapping = Mapping{start, end, {}, std::string(path), 0, -1};
        std::memcpy(mapping.permissions, permissions, sizeof permissions);
    }
    unmapIfCold(mapping, asked);
    std::fclose(smaps);
    return asked;
}

} // namespace tovik::ColdPages
