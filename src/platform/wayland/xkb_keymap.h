#pragma once

#include "platform/keys/key_event.h"
#include "platform/keys/layout_source.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace tovik::platform {

// The names a keymap is compiled from (empty: xkbcommon's defaults and XKB_DEFAULT_*).
struct KeymapNames {
    QString rules, model, layout, variant, options;
};

// A compiled XKB keymap: the one our virtual keyboard uploads and reads its key codes from.
// Key codes are XKB's (evdev + 8), as everywhere in the platform layer.
class XkbKeymap {
public:
    static std::shared_ptr<XkbKeymap> fromText(const std::string& text);
    static std::shared_ptr<XkbKeymap> fromNames(const KeymapNames& names);
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    // The keymap as text, as a compositor takes it.
    std::string text() const;
    // The key that types this symbol in the first group, at the lowest level (the one
    // with the fewest modifiers), lowest key code first; none when no key has it.
    std::optional<quint32> keyCodeOf(quint32 keySym) const;
    // The level a key code reaches the symbol at in the first group (0 = no modifier).
    std::optional<quint32> levelOf(quint32 keyCode, quint32 keySym) const;
    // The modifier mask bits of XKB's state for these modifiers.
    quint32 maskOf(KeyModifiers modifiers) const;
    QString layoutName() const;
    // For each key code in rising order, the text its base level types (as LayoutSource asks).
    QList<std::pair<quint32, QString>> shortcutKeys() const;

private:
    XkbKeymap(xkb_context* context, xkb_keymap* keymap) : m_context(context), m_keymap(keymap) {}
    xkb_context* m_context;
    xkb_keymap* m_keymap;
};

// The layout of our virtual keyboard's keymap, for the key-code lookup.
class XkbKeymapLayoutSource final : public LayoutSource {
public:
    explicit XkbKeymapLayoutSource(std::shared_ptr<XkbKeymap> keymap) : m_keymap(std::move(keymap)) {}
    std::optional<QString> currentSourceId() override { return m_keymap->layoutName(); }
    QList<std::pair<quint32, QString>> shortcutKeys() override { return m_keymap->shortcutKeys(); }

private:
    std::shared_ptr<XkbKeymap> m_keymap;
};

} // namespace tovik::platform
