#pragma once

#include <any>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "ui/draw/paint.h"
#include "ui/layout/geometry.h"
#include "ui/text/font.h"
#include "ui/time/animation.h"

namespace tovik::ui {

enum class TruncationMode : std::uint8_t { Tail, Middle, Head };

// One counter for the keys of every value type: keys of two types share the map below.
inline int nextEnvironmentKeyId()
{
    static std::atomic<int> counter{1};
    return counter++;
}

// A typed key for a value carried down the view tree (the Parts' custom
// environment keys: isSnapshot, showToast, dismissModal and the like).
template <typename T>
struct EnvironmentKey {
    EnvironmentKey() : id(nextEnvironmentKeyId()) {}
    explicit EnvironmentKey(T fallback) : id(nextEnvironmentKeyId()), defaultValue(std::move(fallback)) {}
    int id;
    T defaultValue{};
};

// Values inherited from the enclosing views. Copied as views descend, changed by
// the environment modifiers (font, foregroundStyle, lineLimit, ...).
struct Environment {
    ColorScheme colorScheme = ColorScheme::Dark;
    Font font = Font::system(13);
    Paint foreground = Color(QColor(0, 0, 0));
    bool isEnabled = true;
    bool isSnapshot = false;        // drawn for an offscreen render
    bool reduceMotion = false;
    std::optional<double> motionTime; // a frozen moment for timelines and renders

    // Text
    std::optional<int> lineLimit;
    TruncationMode truncation = TruncationMode::Tail;
    HAlign multilineAlignment = HAlign::Leading;
    double minimumScaleFactor = 1.0;
    double lineSpacing = 0;
    double tracking = 0;

    // The animation of the change being shown, if any (withAnimation, animation(_:value:)).
    std::optional<Animation> animation;

    template <typename T>
    const T& get(const EnvironmentKey<T>& key) const
    {
        if (!m_custom)
            return key.defaultValue;
        auto it = m_custom->find(key.id);
        if (it == m_custom->end())
            return key.defaultValue;
        return *std::any_cast<T>(&it->second);
    }
    template <typename T>
    void set(const EnvironmentKey<T>& key, T value)
    {
        // Copied as every view descends, set by a few: the values are shared until one is set.
        auto next = m_custom ? std::make_shared<std::map<int, std::any>>(*m_custom)
                             : std::make_shared<std::map<int, std::any>>();
        (*next)[key.id] = std::move(value);
        m_custom = std::move(next);
    }

private:
    std::shared_ptr<const std::map<int, std::any>> m_custom;
};

// A part of what a render sets for the views it builds, carried down the tree by its type:
// shared, so that setting it copies nothing, and read as the type's default (the live view)
// where no render set it.
template <typename T>
const EnvironmentKey<std::shared_ptr<const T>>& sharedPartKey()
{
    static const EnvironmentKey<std::shared_ptr<const T>> key;
    return key;
}

template <typename T>
const T& sharedPart(const Environment& env)
{
    static const T live;
    const std::shared_ptr<const T>& set = env.get(sharedPartKey<T>());
    return set ? *set : live;
}

} // namespace tovik::ui
