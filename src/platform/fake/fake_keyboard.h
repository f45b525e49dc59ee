#pragma once

#include "platform/keys/key_poster.h"

#include <QList>
#include <QSet>
#include <functional>

namespace tovik::platform {

// Records the strokes posted; can refuse to post. onPost lets a test play the front
// application (answer a copy, take a paste) at the moment the keys arrive.
class FakeKeyPoster final : public KeyPoster {
public:
    bool post(const KeyStroke& stroke) override;

    QList<KeyStroke> posted() const { return m_posted; }
    void setFailing(bool failing) { m_failing = failing; }
    void setOnPost(std::function<void(const KeyStroke&)> onPost) { m_onPost = std::move(onPost); }
    // Answers typing(): a typed text's keys still going out.
    void setTyping(std::function<bool()> typing) { m_typing = std::move(typing); }
    bool typing() const override { return m_typing && m_typing(); }

private:
    QList<KeyStroke> m_posted;
    std::function<bool()> m_typing;
    bool m_failing = false;
    std::function<void(const KeyStroke&)> m_onPost;
};

// A keyboard state set by the test; modifiersFn, when set, answers instead (for held
// keys that are let go at a given time).
class FakeKeyboardState final : public KeyboardState {
public:
    KeyModifiers modifiers() const override { return m_modifiersFn ? m_modifiersFn() : m_modifiers; }
    bool isKeyDown(quint32 keyCode) const override { return m_down.contains(keyCode); }

    void setModifiers(KeyModifiers modifiers) { m_modifiers = modifiers; }
    void setModifiersFn(std::function<KeyModifiers()> fn) { m_modifiersFn = std::move(fn); }
    void setKeyDown(quint32 keyCode, bool down);

private:
    KeyModifiers m_modifiers;
    std::function<KeyModifiers()> m_modifiersFn;
    QSet<quint32> m_down;
};

} // namespace tovik::platform
