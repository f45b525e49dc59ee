#pragma once

// The user's clipboard on a Wayland test desktop whose compositor offers data control (sway,
// KWin), as another application sets and reads it: through wl-clipboard.

#include <QString>
#include <optional>

namespace tovik::desktop {

// Sets the clipboard as another application does (wl-copy), and reads it (wl-paste);
// nullopt when nothing is copied or the owner does not answer.
bool copyToClipboard(const QString& text);
std::optional<QString> clipboardText();

} // namespace tovik::desktop
