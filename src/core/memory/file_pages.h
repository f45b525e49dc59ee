#pragma once

#include <cstddef>
#include <span>

namespace tovik::FilePages {

// For the read-only file mappings a program keeps for long but uses in bursts (a speech
// model's weights). Each call rounds the span out to whole pages and never fails: a kernel
// that refuses a hint leaves the pages to be faulted in as they are read.

// Takes the pages out of this process's memory. They are clean, so the kernel keeps them in
// its page cache (and may drop them under pressure): mapping them again is a page-table fill,
// not a read or a conversion.
void unmapResident(std::span<const std::byte> mapped);
// Maps them in again, from the page cache where they are there, so that their first use
// faults nothing.
void mapResident(std::span<const std::byte> mapped);

} // namespace tovik::FilePages
