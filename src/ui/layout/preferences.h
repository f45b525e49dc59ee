#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

// A rectangle of one view, kept in root coordinates so that another view can
// resolve it in its own space (GeometryProxy::resolve).
struct Anchor {
    QRectF rootRect;
    bool operator==(const Anchor&) const = default;
};

// What a reader of the laid-out size sees: its size, its frame in the root, and
// anchors resolved into its own coordinates.
struct GeometryProxy {
    QSizeF size;
    QRectF frameInRoot;
    QRectF resolve(const Anchor& a) const { return a.rootRect.translated(-frameInRoot.topLeft()); }
};

int nextPreferenceId();

// A value passed up the tree: views set it, their ancestors read the values of
// their subtree combined in tree order (earlier siblings first) by reduce. The default
// value leaves what it is combined with as it was: a view that sets it passes nothing up.
template <typename T>
struct PreferenceKey {
    PreferenceKey(T fallback, std::function<void(T& value, const T& next)> combine)
        : id(nextPreferenceId()), defaultValue(std::move(fallback)), reduce(std::move(combine))
    {
    }
    int id;
    T defaultValue;
    std::function<void(T&, const T&)> reduce;
};
struct PreferenceValues {
    struct Entry {
        std::any value;
        std::function<void(std::any&, const std::any&)> reduce;
    };
    std::map<int, Entry> entries;
    void add(int key, std::any value, const std::function<void(std::any&, const std::any&)>& reduce);
};

// Combines the values set in a placed subtree.
PreferenceValues collectPreferences(const Placed& subtree);

template <typename T>
T preferenceValue(const Placed& subtree, const PreferenceKey<T>& key)
{
    const PreferenceValues values = collectPreferences(subtree);
    auto it = values.entries.find(key.id);
    if (it == values.entries.end())
        return key.defaultValue;
    return std::any_cast<T>(it->second.value);
}

// Type-erased building blocks of the templates below. `nothing`: the value is the key's
// default, so the view passes nothing up.
View preferenceView(const View& child, int key, std::function<std::any(const Placed&)> value,
                    std::function<void(std::any&, const std::any&)> reduce, bool nothing = false);
// `key` is the one the reader reads (0: it may read any).
View preferenceReader(const View& child, std::function<std::any(const Placed&)> read,
                      std::function<View(const std::any&)> overlay, bool behind,
                      std::function<void(const std::any&)> changed,
                      std::function<bool(const std::any&, const std::any&)> equal = nullptr, int key = 0);

// The keys a placed subtree passes values up for (a view that sets a key's default passes
// nothing up: a presenter whose modal is closed).
std::vector<int> preferenceKeysIn(const Placed& subtree);
// Whether a node reads, while it is placed, values passed up for any of these keys (a subtree
// placed again alone below it would leave it stale).
bool readsPreferences(const Node& node, const std::vector<int>& keys);

template <typename T>
View preference(const View& v, const PreferenceKey<T>& key, T value)
{
    bool nothing = false;
    if constexpr (requires(const T& a) { a.empty(); })
        nothing = value.empty() && key.defaultValue.empty();
    else if constexpr (requires(const T& a, const T& b) { a == b; })
        nothing = value == key.defaultValue;
    auto reduce = key.reduce;
    return preferenceView(
        v, key.id, [value](const Placed&) { return std::any(value); },
        [reduce](std::any& acc, const std::any& next) { reduce(*std::any_cast<T>(&acc), std::any_cast<T>(next)); },
        nothing);
}

// Sets a value made from the view's bounds anchor.
template <typename T>
View anchorPreference(const View& v, const PreferenceKey<T>& key, std::function<T(const Anchor&)> make)
{
    auto reduce = key.reduce;
    return preferenceView(
        v, key.id, [make](const Placed& p) { return std::any(make(Anchor{p.frame})); },
        [reduce](std::any& acc, const std::any& next) { reduce(*std::any_cast<T>(&acc), std::any_cast<T>(next)); });
}

// Calls back after layout when the combined value of the subtree changed.
template <typename T>
View onPreferenceChange(const View& v, const PreferenceKey<T>& key, std::function<void(const T&)> action)
{
    std::function<bool(const std::any&, const std::any&)> equal;
    if constexpr (requires(const T& a, const T& b) { a == b; })
        equal = [](const std::any& a, const std::any& b) { return std::any_cast<T>(a) == std::any_cast<T>(b); };
    return preferenceReader(
        v, [key](const Placed& p) { return std::any(preferenceValue(p, key)); }, nullptr, false,
        [action](const std::any& a) { action(std::any_cast<T>(a)); }, equal, key.id);
}

// Lays a view built from the subtree's combined value over (or under) the view,
// in the view's frame, with a proxy to resolve anchors.
template <typename T>
View overlayPreferenceValue(const View& v, const PreferenceKey<T>& key,
                            std::function<View(const T&, const GeometryProxy&)> build, bool behind = false)
{
    return preferenceReader(
        v,
        [key](const Placed& p) { return std::any(std::make_pair(preferenceValue(p, key), GeometryProxy{p.frame.size(), p.frame})); },
        [build](const std::any& a) {
            const auto& [value, proxy] = *std::any_cast<std::pair<T, GeometryProxy>>(&a);
            return build(value, proxy);
        },
        behind, nullptr, nullptr, key.id);
}

// A view that takes all it is offered and builds its content from its size.
View GeometryReader(std::function<View(const GeometryProxy&)> content);

} // namespace tovik::ui
