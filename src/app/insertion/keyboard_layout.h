#pragma once

#include <QString>
#include <memory>

namespace tovik::platform {
class LayoutSource;
}

namespace tovik::KeyboardLayout {

// The X key code that types a character with the shortcut modifier held on the current
// layout; from the fallback map ("v" 55, "c" 54, "x" 53 on a pc105 evdev map) when the
// layout cannot be read or has no such key, and 55 (the "v" key) for any other character.
// Maps are cached per layout for the life of the process. Never fails; thread-safe.
quint16 keyCode(const QString& character);

// The layout to read: the X server's (XKB) unless a test installs another. Installing
// a source starts an empty cache.
void setSource(std::shared_ptr<platform::LayoutSource> source);

} // namespace tovik::KeyboardLayout
