#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace tovik::ColdPages {

// Asks the kernel to reclaim the program's file pages that only this process maps: the
// code and read-only data of the program and its libraries, fonts and ICU's data that a
// dictation or a window touched and an idle tray icon no longer runs. They are read back
// from their files when next used, so this is for a program about to sit idle for long.
// Pages another process maps as well, and every writable or anonymous page, stay. Returns
// the bytes of the mappings the kernel was asked about (0 where it cannot be asked).
std::size_t giveBack();

// Leaves a mapping out of giveBack() for as long as the handle lives: a speech model's
// weights, whose pages the next dictation maps again from the page cache, where giveBack()
// would have the kernel drop them and that dictation read them from the disk.
[[nodiscard]] std::shared_ptr<const void> keep(std::span<const std::byte> mapping);

} // namespace tovik::ColdPages
