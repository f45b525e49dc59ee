#pragma once

#include "platform/clipboard/clipboard.h"
#include "platform/keys/key_poster.h"

#include <QString>
#include <memory>
#include <optional>

namespace tovik::platform {

class XkbKeymap;

// Where the compositor lets no client set the clipboard: the text the inserter put on our own
// (in-memory) clipboard is typed key by key instead of pasted, so the user's clipboard is never
// touched and never pasted by mistake. Every other stroke passes through. Only what the
// keymap types at its first two levels can be typed; other text is refused whole.
class TypingKeyPoster final : public KeyPoster, public KeyboardState {
public:
    // `source` is the clipboard the inserter writes; it outlives the poster.
    TypingKeyPoster(std::shared_ptr<KeyPoster> keys, std::shared_ptr<XkbKeymap> keymap, const Clipboard& source)
        : m_keys(std::move(keys)), m_keymap(std::move(keymap)), m_source(source) {}

    bool post(const KeyStroke& stroke) override;
    KeyModifiers modifiers() const override { return {}; }
    bool isKeyDown(quint32) const override { return false; }

    // The strokes that type `text` on this keymap; none when a character has no key.
    static std::optional<QList<KeyStroke>> strokesFor(const XkbKeymap& keymap, const QString& text);
    // Whether a stroke is one of the paste chords (Control+V, Control+Shift+V, Shift+Insert).
    static bool isPaste(const XkbKeymap& keymap, const KeyStroke& stroke);

private:
    std::shared_ptr<KeyPoster> m_keys;
    std::shared_ptr<XkbKeymap> m_keymap;
    const Clipboard& m_source;
};

} // namespace tovik::platform
