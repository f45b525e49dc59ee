#pragma once

#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/layout/preferences.h"
#include "ui/view/runtime.h"
#include "ui/view/view.h"

namespace tovik::ui {

// The side of its view a pop-up stands on, and where it lines up along that side
// (left, centre or right edges for Below and Above; top, centre or bottom for the others).
enum class PopupEdge : std::uint8_t { Below, Above, Trailing, Leading };
enum class PopupAlign : std::uint8_t { Leading, Center, Trailing };

struct PopupPlacement {
    PopupEdge edge = PopupEdge::Below;
    PopupAlign along = PopupAlign::Leading;
    double gap = 6;
    // On screen: the other side when the preferred one has no room and the other has,
    // then slid along the screen's edges so that the whole pop-up shows.
    bool keepOnScreen = false;
};

// Where a pop-up of `size` goes for its view's rectangle; `screen`, when given and the
// placement keeps on screen, is the area it must stay inside.
QRectF popupFrame(const QRectF& anchor, const QSizeF& size, const PopupPlacement& placement,
                  const std::optional<QRectF>& screen = std::nullopt);

// A tooltip lets the pointer through and goes only when its view stops presenting it;
// a menu or a popover takes clicks and is dismissed by Escape, a click anywhere outside
// it, its window losing the keyboard, or its view leaving the tree.
enum class PopupKind : std::uint8_t { Menu, Popover, Tooltip };

// A pop-up belonging to the view it modifies. While `isPresented`, the host shows
// `content` in its one floating panel, placed from the view's laid-out frame (after
// `delay` seconds), and calls `onDismiss` when it closes it. A still render draws the
// content in place, where the panel would stand, over everything else.
//
//     field.modifier(Popup::menu(state.binding(&FieldState::open), list))
struct Popup {
    bool isPresented = false;
    PopupKind kind = PopupKind::Popover;
    View content;
    PopupPlacement placement;
    double delay = 0;
    std::function<void()> onDismiss;
    // For a pop-up shown by a binding: reads it afresh, so that a write setting it false
    // closes the panel at once rather than at its view's next layout.
    std::function<bool()> presentedNow;

    // Right-aligned 6 points below the view, flipped and slid to stay on the screen.
    static Popup menu(bool presented, View content, std::function<void()> onDismiss);
    // Centred 8 points above the view, after a quarter of a second.
    static Popup tooltip(bool presented, View content, std::function<void()> onDismiss = {});
    // Left-aligned 6 points below the view, flipped and slid to stay on the screen.
    static Popup popover(bool presented, View content, std::function<void()> onDismiss);

    // The same, shown while the binding holds; closing the pop-up (Escape, a click
    // outside) sets it false, and so may the content (a row picked).
    static Popup menu(Binding<bool> presented, View content);
    static Popup tooltip(Binding<bool> presented, View content);
    static Popup popover(Binding<bool> presented, View content);

    View body(View content) const;

    bool interactive() const { return kind != PopupKind::Tooltip; }
};

// What a view with a pop-up passes up the tree, presented or not (so that the host
// tells a pop-up its view stopped presenting from one whose view has gone): its
// identity, the pop-up, its frame in the root and the environment it is drawn in.
struct PresentedPopup {
    QString identity;
    Popup popup;
    Anchor anchor;
    std::shared_ptr<const Environment> environment;
};
const PreferenceKey<std::vector<PresentedPopup>>& presentedPopupsKey();

// The pop-ups of a laid-out tree, in tree order.
std::vector<PresentedPopup> popupsIn(const Placed& root);

// Draws the presented pop-ups of the view over it in place, as the panel would show
// them; the offscreen render wraps every root in it.
View drawPopupsInPlace(View root);

} // namespace tovik::ui
