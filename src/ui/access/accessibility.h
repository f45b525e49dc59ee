#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

#include "ui/view/node.h"

namespace tovik::ui {

// What accessibility modifiers say about a view.
struct AccessibilityInfo {
    std::optional<QString> label;
    std::optional<QString> value;
    std::optional<QString> identifier;
    Trait traits = Trait::None;
    std::optional<AccessibilityChildren> children;
    bool hidden = false;
};

// One element of the accessibility tree a host exposes: the views that carry a
// label, value, identifier or traits, or that show text.
struct AccessibilityNode {
    QString role; // "window", "group", "button", "heading", "text", "image", "link", "switch"
    QString label;
    QString value;
    QString identifier;
    Trait traits = Trait::None;
    QRectF frame; // root coordinates, in points
    std::vector<AccessibilityNode> children;
};

AccessibilityNode accessibilityTree(const Placed& root);
// The first element, depth first, whose label (or identifier) is the given text.
const AccessibilityNode* findAccessible(const AccessibilityNode& root, const QString& labelOrIdentifier);

} // namespace tovik::ui
