#include "core/memory/cold_pages.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/mman.h>

#ifndef MADV_PAGEOUT
#define MADV_PAGEOUT 21 // Linux 5.4; older kernels refuse it and nothing changes
#endif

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

std::size_t giveBack()
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return 0;
    std::size_t asked = 0;
    char line[4096 + 256];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char permissions[8] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %n", &start, &end, permissions, &pathAt) < 3 || pathAt <= 0)
            continue;
        std::string_view path(line + pathAt);
        while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
            path.remove_suffix(1);
        if (end <= start || !isReadOnlyFile(permissions, path) || isKept(start, end))
            continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) == 0)
            asked += end - start;
    }
    std::fclose(maps);
    return asked;
}

} // namespace tovik::ColdPages
