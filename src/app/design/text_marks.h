#pragma once

#include "app/design/tone.h"

namespace tovik::design {

// The mint marks laid over sample text in the demos: a selection, a changed word, and the
// faint tag behind a spoken fix.
namespace TextMarks {
inline constexpr Tone selection{0x2EE0A8, 0.22};
inline constexpr Tone change{0x2EE0A8, 0.28};
inline constexpr Tone tag{0x2EE0A8, 0.12};
} // namespace TextMarks

} // namespace tovik::design
