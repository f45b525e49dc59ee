#include "core/memory/own_pages.h"

#include <sys/mman.h>

namespace tovik::OwnPages {

void* take(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void release(void* block, std::size_t bytes)
{
    if (block)
        munmap(block, bytes);
}

} // namespace tovik::OwnPages
