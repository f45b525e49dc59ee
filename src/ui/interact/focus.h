#pragma once

#include <QHash>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <optional>
#include <vector>

#include "ui/draw/color.h"
#include "ui/view/node.h"

namespace tovik::ui {

// The colour of the ring around the focused view; a design system sets its accent here
// (per appearance: a Color carries its light and dark values).
const EnvironmentKey<Color>& focusRingColorKey();

// The ring around the focused view. The host draws it over the whole painted tree, so that
// no clip around the view (its own shape, a card cut to its frame) cuts it away; only the
// scroll views around it (which show the view scrolled into sight) and the window do.
struct FocusRing {
    QPainterPath outline; // the ring's centre line, around the view's frame
    // From the view's coordinates to root points: the transforms of the views around it.
    QTransform transform;
    // The band of the view's coordinates its scroll views show; none outside any.
    std::optional<std::pair<double, double>> shownRows;
    QColor color;
    double opacity = 1;

    // Where its paint can reach, in root points.
    QRectF reach() const;
    bool operator==(const FocusRing&) const = default;
};

// The ring of the focused view in a placed tree (`focused` names it), when it shows one.
std::optional<FocusRing> focusRingIn(const Placed& root, const QString& focused);
// Draws the ring onto a painted target at the scale, over what lies there, inside `clip`
// (device pixels) when one is given.
void drawFocusRing(QImage& target, const FocusRing& ring, double scale, const QRegion* clip = nullptr);

// One place the Tab key stops: a focusable view (or a text field's editor), and the
// focus group it stands for when it is one.
struct FocusStop {
    const Placed* node = nullptr;
    bool editor = false;
    const Placed* group = nullptr;
};

// A focusable view inside a group, with what the group reads of it.
struct FocusMember {
    const Placed* node = nullptr;
    bool editor = false;
    bool selected = false;
    QString label; // for typing a letter in a menu
};

// The subtree the focus stays in: the topmost element marked modal (a modal layer, a
// sheet's card), or the root. Views that take no input (leaving ones) are passed over.
const Placed& focusScope(const Placed& root);
// Whether a placed node carries the modal trait itself.
bool isModalElement(const Placed& node);

// The Tab order of a scope: its focusable views in the order they stand in the tree
// (stacks read leading to trailing, top to bottom), a group standing once for all of
// its members (the member focused now, else the one the group last had while its
// selection stays as it was then, else the selected one, else its first). Disabled views
// and skipped subtrees take no focus.
std::vector<FocusStop> focusChain(const Placed& scope, const QString& current, const QHash<QString, QString>& lastInGroup);
// What a group keeps of the member it last had, for `lastInGroup`: the member, and the
// member selected then (a selection changed since, as the sidebar's section changed
// from elsewhere, takes the focus to the selected member).
QString focusMemory(const Placed& group, const QString& member);
std::vector<FocusMember> focusMembers(const Placed& group);

// Whether the view is inside a focus group (its buttons are lit while the arrows hold them).
const EnvironmentKey<bool>& inFocusGroupKey();

// Whether the keyboard focus, with its ring showing, is on the view being laid out or on a
// view inside it: a control draws for it what it draws under the pointer.
bool holdsKeyboardFocus(const LayoutContext& ctx);

// The nodes from the root down to the placed node of that identity; empty when it is gone.
std::vector<const Placed*> placedPath(const Placed& root, const QString& id);

// Where a group's keys move its focus from the member at `at` (of `count`), or -1 when the
// key is not the group's or there is nowhere to go. `page` is how many members a page holds.
int focusGroupStep(FocusGroupKind kind, int key, int at, int count, int page);
// The member after `at` (wrapping) whose label starts with the letter, or -1.
int focusTypeahead(const std::vector<FocusMember>& members, QChar letter, int at);

} // namespace tovik::ui
