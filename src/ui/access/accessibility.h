#pragma once

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ui/view/node.h"

namespace tovik::ui {

// A slider's or meter's number, read through the value interface (Orca reads it and its
// bounds, not only the value text).
struct AccessibleRange {
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    double step = 0;
    bool operator==(const AccessibleRange&) const = default;
};

// What accessibility modifiers say about a view.
struct AccessibilityInfo {
    std::optional<QString> label;
    std::optional<QString> value;
    std::optional<QString> identifier;
    Trait traits = Trait::None;
    std::optional<AccessibilityChildren> children;
    bool hidden = false;
    std::optional<AccessibilityRole> role;
    std::optional<bool> expanded;
    bool focusable = false;
    std::optional<QString> announcement;
    std::optional<AccessibleRange> range;
    std::optional<QString> hint; // read after the name; alone it makes no element
};

// One element of the accessibility tree a host exposes: the views that carry a
// label, value, identifier or traits, or that show text.
struct AccessibilityNode {
    // "window", "group", "button", "heading", "text", "image", "link", "switch", "menu",
    // "menu item", "list", "list item", "tab list", "tab", "radio group", "radio button",
    // "slider", "meter", "text field", "dialog", "status", "alert"
    QString role;
    QString label;
    QString value;
    QString identifier;
    QString description; // the hint or tip, read after the name
    Trait traits = Trait::None;
    QRectF frame; // root coordinates, in points
    bool enabled = true;
    bool focusable = false;
    bool focused = false;
    std::optional<bool> expanded;
    std::optional<AccessibleRange> range;
    bool modal = false;      // what a screen reader reads alone while it is open
    bool passive = false;    // takes no input (a toast drawn over everything)
    QString focusId;         // the identity the host's focus knows it by (focusable ones)
    QString placedId;        // the identity of the view it was read from
    QString announcerId;     // the identity of the view in its chain that announces (a modifier within it)
    QString editorId;        // a text field: its native editor stands here
    std::vector<AccessibilityNode> children;
};

// With an open modal (an element with the modal trait), the window holds that element
// alone: what lies under it is neither shown to a screen reader nor reachable by Tab.
// What a view with an announcement asks of its host in one pass (the host speaks a text
// that is new or changed since the pass before).
struct AccessibleAnnouncement {
    QString id;
    QString text;
};

AccessibilityNode accessibilityTree(const Placed& root, const QString& focusedId = {});
// The path of child indices to the element a predicate picks, depth first; none when absent.
std::optional<std::vector<int>> accessiblePath(const AccessibilityNode& root,
                                               const std::function<bool(const AccessibilityNode&)>& pick);
// The first element, depth first, whose label (or identifier) is the given text.
const AccessibilityNode* findAccessible(const AccessibilityNode& root, const QString& labelOrIdentifier);

} // namespace tovik::ui
