#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace tovik::ColdPages {

// Takes the program's read-only file pages out of its memory: the code and read-only data of
// the program and its libraries, fonts and ICU's data that a dictation or a window touched and
// an idle tray icon no longer runs. They stay in the kernel's page cache (which may drop them
// under pressure), so their next use is a page-table fill, not a read: for a program about to
// sit idle, that will run the same code at the next press. Mappings holding private copies
// (relocated read-only data, which the file does not hold), every writable page and
// anonymous memory stay. Returns the bytes of the mappings taken out (0 where it cannot be
// done).
std::size_t giveBack();

// Leaves a mapping out of giveBack() for as long as the handle lives: a speech model's
// weights, whose pages its own engine takes out and maps again as its dictations need.
[[nodiscard]] std::shared_ptr<const void> keep(std::span<const std::byte> mapping);

} // namespace tovik::ColdPages
