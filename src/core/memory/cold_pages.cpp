#include "core/memory/cold_pages.h"

#include <cstdio>
#include <cstring>
#include <string_view>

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

} // namespace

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
        if (end <= start || !isReadOnlyFile(permissions, path))
            continue;
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) == 0)
            asked += end - start;
    }
    std::fclose(maps);
    return asked;
}

} // namespace tovik::ColdPages
