#pragma once

#include <QString>

namespace tovik::TerminalPaste {

// The text made safe to paste at a shell prompt: a dictation (or a model's answer) must
// never run a command by itself nor drive the terminal. Escape sequences (CSI, OSC and the
// other string sequences, in their 7-bit and 8-bit forms) are removed whole, the other C0
// and C1 control characters and DEL are removed, and every line break (CR, LF, CR LF,
// vertical tab, form feed, NEL, U+2028, U+2029) and tab becomes one space.
QString safe(const QString& text);

} // namespace tovik::TerminalPaste
