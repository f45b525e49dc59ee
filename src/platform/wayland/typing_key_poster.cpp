#include "platform/wayland/typing_key_poster.h"

#include "platform/wayland/xkb_keymap.h"

#include <xkbcommon/xkbcommon.h>

namespace tovik::platform {

namespace {
constexpr quint32 tabSym = 0xff09;
} // namespace

bool TypingKeyPoster::isPaste(const XkbKeymap& keymap, const KeyStroke& stroke)
{
    const auto code = [&](quint32 sym) { return stroke.keySym == sym || (stroke.keyCode != 0 && keymap.keyCodeOf(sym) == stroke.keyCode); };
    if (stroke.modifiers.testFlag(KeyModifier::Control) && code('v'))
        return true;
    return stroke.modifiers == KeyModifiers(KeyModifier::Shift) && code(KeySyms::Insert);
}

std::optional<QList<KeyStroke>> TypingKeyPoster::strokesFor(const XkbKeymap& keymap, const QString& text)
{
    QList<KeyStroke> strokes;
    for (const char32_t c : text.toUcs4()) {
        const quint32 sym = c == U'\n' ? KeySyms::Return : c == U'\t' ? tabSym : xkb_utf32_to_keysym(c);
        const auto code = sym == XKB_KEY_NoSymbol ? std::nullopt : keymap.keyCodeOf(sym);
        const auto level = code ? keymap.levelOf(*code, sym) : std::nullopt;
        if (!level || *level > 1)
            return std::nullopt;
        strokes.append({*code, *level == 1 ? KeyModifiers(KeyModifier::Shift) : KeyModifiers(), 0});
    }
    return strokes;
}

bool TypingKeyPoster::post(const KeyStroke& stroke)
{
    if (!isPaste(*m_keymap, stroke))
        return m_keys->post(stroke);
    const auto text = m_source.plainText();
    const auto strokes = text ? strokesFor(*m_keymap, *text) : std::nullopt;
    if (!strokes)
        return false;
    for (const KeyStroke& key : *strokes)
        if (!m_keys->post(key))
            return false;
    return true;
}

} // namespace tovik::platform
