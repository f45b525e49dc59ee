#include "platform/wayland/xkb_keymap.h"

#include <array>
#include <cstdlib>
#include <xkbcommon/xkbcommon.h>

namespace tovik::platform {

namespace {

const std::array<std::pair<KeyModifier, const char*>, 4> modifierNames{{
    {KeyModifier::Shift, XKB_MOD_NAME_SHIFT},
    {KeyModifier::Control, XKB_MOD_NAME_CTRL},
    {KeyModifier::Alt, XKB_MOD_NAME_ALT},
    {KeyModifier::Super, XKB_MOD_NAME_LOGO},
}};

} // namespace

std::shared_ptr<XkbKeymap> XkbKeymap::fromText(const std::string& text)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    xkb_keymap* keymap = xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::shared_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

std::shared_ptr<XkbKeymap> XkbKeymap::fromNames(const KeymapNames& names)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    const QByteArray rules = names.rules.toUtf8();
    const QByteArray model = names.model.toUtf8();
    const QByteArray layout = names.layout.toUtf8();
    const QByteArray variant = names.variant.toUtf8();
    const QByteArray options = names.options.toUtf8();
    // An empty name means "the default" to xkbcommon only as a null pointer.
    const auto name = [](const QByteArray& bytes) { return bytes.isEmpty() ? nullptr : bytes.constData(); };
    const xkb_rule_names rmlvo{name(rules), name(model), name(layout), name(variant), name(options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::shared_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

XkbKeymap::~XkbKeymap()
{
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::string XkbKeymap::text() const
{
    char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return {};
    std::string copy(text);
    free(text);
    return copy;
}

std::optional<quint32> XkbKeymap::levelOf(quint32 keyCode, quint32 keySym) const
{
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(m_keymap, keyCode, 0);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(m_keymap, keyCode, 0, level, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keySym)
                return level;
    }
    return std::nullopt;
}

std::optional<quint32> XkbKeymap::keyCodeOf(quint32 keySym) const
{
    std::optional<std::pair<quint32, quint32>> best; // level, key code
    for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap); ++code) {
        const auto level = levelOf(code, keySym);
        if (level && (!best || *level < best->first))
            best = std::pair{*level, quint32(code)};
    }
    if (!best)
        return std::nullopt;
    return best->second;
}

quint32 XkbKeymap::maskOf(KeyModifiers modifiers) const
{
    quint32 mask = 0;
    for (const auto& [modifier, name] : modifierNames) {
        if (!modifiers.testFlag(modifier))
            continue;
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, name);
        if (index != XKB_MOD_INVALID)
            mask |= 1u << index;
    }
    return mask;
}

QString XkbKeymap::layoutName() const
{
    const char* name = xkb_keymap_layout_get_name(m_keymap, 0);
    return name ? QString::fromUtf8(name) : QStringLiteral("default");
}

QList<std::pair<quint32, QString>> XkbKeymap::shortcutKeys() const
{
    QList<std::pair<quint32, QString>> keys;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(m_keymap); code <= xkb_keymap_max_keycode(m_keymap); ++code) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(m_keymap, code, 0, 0, &syms) < 1)
            continue;
        char text[8] = {};
        if (xkb_keysym_to_utf8(syms[0], text, sizeof text) <= 1)
            continue;
        const QString typed = QString::fromUtf8(text);
        // Control characters (Return, Tab, Escape) are not shortcut letters.
        if (typed.isEmpty() || typed.at(0).category() == QChar::Other_Control)
            continue;
        keys.append({quint32(code), typed});
    }
    return keys;
}

} // namespace tovik::platform
