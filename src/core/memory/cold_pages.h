#pragma once

#include <cstddef>

namespace tovik::ColdPages {

// Asks the kernel to reclaim the program's file pages that only this process maps: the
// code and read-only data of the program and its libraries, fonts and ICU's data that a
// dictation or a window touched and an idle tray icon no longer runs. They are read back
// from their files when next used, so this is for a program about to sit idle for long.
// Pages another process maps as well, and every writable or anonymous page, stay. Returns
// the bytes of the mappings the kernel was asked about (0 where it cannot be asked).
std::size_t giveBack();

} // namespace tovik::ColdPages
