#include "app/insertion/keyboard_layout.h"

#include "platform/keys/layout_source.h"
#include "platform/linux/x11_display.h"
#include "platform/linux/xkb_layout_source.h"

#include <QHash>
#include <mutex>

namespace tovik::KeyboardLayout {

namespace {

constexpr quint16 defaultCode = 55;

const QHash<QString, quint16>& fallback()
{
    static const QHash<QString, quint16> map{{QStringLiteral("v"), 55}, {QStringLiteral("c"), 54}, {QStringLiteral("x"), 53}};
    return map;
}

struct State {
    std::mutex lock;
    std::shared_ptr<platform::LayoutSource> source;
    bool sourceChosen = false;
    QHash<QString, QHash<QString, quint16>> cache;
};

State& state()
{
    static State s;
    return s;
}

quint16 fromFallback(const QString& character)
{
    return fallback().value(character, defaultCode);
}

QHash<QString, quint16> buildMap(platform::LayoutSource& source)
{
    QHash<QString, quint16> map;
    for (const auto& [keyCode, text] : source.shortcutKeys()) {
        const QString lower = text.toLower();
        if (lower.isEmpty() || keyCode > 0xffff)
            continue;
        // The first character, a surrogate pair kept whole.
        const QString first = lower.left(lower.front().isHighSurrogate() && lower.size() > 1 ? 2 : 1);
        if (!map.contains(first))
            map.insert(first, quint16(keyCode));
    }
    return map;
}

} // namespace

void setSource(std::shared_ptr<platform::LayoutSource> source)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.source = std::move(source);
    s.sourceChosen = true;
    s.cache.clear();
}

quint16 keyCode(const QString& character)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    if (!s.sourceChosen) {
        s.sourceChosen = true;
        if (auto display = platform::X11Display::open())
            s.source = std::make_shared<platform::XkbLayoutSource>(std::move(display));
    }
    if (!s.source)
        return fromFallback(character);
    const std::optional<QString> id = s.source->currentSourceId();
    if (!id)
        return fromFallback(character);
    const auto cached = s.cache.constFind(*id);
    if (cached != s.cache.constEnd() && cached->contains(character))
        return cached->value(character);
    // A character the cached map lacks is not remembered as missing: build again.
    const QHash<QString, quint16> map = buildMap(*s.source);
    s.cache.insert(*id, map);
    return map.contains(character) ? map.value(character) : fromFallback(character);
}

} // namespace tovik::KeyboardLayout
