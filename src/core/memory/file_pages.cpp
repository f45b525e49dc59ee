#include "core/memory/file_pages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22 // Linux 5.14; older kernels refuse it
#endif

namespace tovik::FilePages {

namespace {

struct Pages {
    void* start = nullptr;
    std::size_t length = 0;
};

Pages pagesOf(std::span<const std::byte> mapped)
{
    if (mapped.empty())
        return {};
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped.data()) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(mapped.data()) + mapped.size() + page - 1) / page * page;
    return {reinterpret_cast<void*>(begin), std::size_t(end - begin)};
}

} // namespace

void unmapResident(std::span<const std::byte> mapped)
{
    const Pages pages = pagesOf(mapped);
    if (pages.length)
        ::madvise(pages.start, pages.length, MADV_DONTNEED);
}

void mapResident(std::span<const std::byte> mapped)
{
    const Pages pages = pagesOf(mapped);
    if (pages.length == 0 || ::madvise(pages.start, pages.length, MADV_POPULATE_READ) == 0)
        return;
    // An older kernel: one read a page does the same.
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const auto* bytes = static_cast<const volatile std::byte*>(pages.start);
    for (std::size_t at = 0; at < pages.length; at += page)
        (void)bytes[at];
}

} // namespace tovik::FilePages
