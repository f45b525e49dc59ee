#pragma once

#include <QPointF>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "ui/view/node.h"

namespace tovik::ui {

struct Shortcut {
    KeyPress key;
    std::function<void()> action;
};

// The input handlers a node carries; a gesture modifier fills in its own part.
struct Handlers {
    std::function<void()> tap;
    std::function<void()> doubleTap;
    std::function<void(bool)> hover;
    std::function<void(bool)> pressing;
    std::function<void(const DragValue&)> dragChanged;
    std::function<void(const DragValue&)> dragEnded;
    double dragMinimum = 1;
    std::function<void(QPointF)> scroll;
    QString help;
    std::vector<Shortcut> shortcuts;
    std::function<void()> exitCommand;
    std::function<bool(const QStringList&)> drop;
    std::function<void(bool)> dropTargeted;
    // Keyboard focus: a Tab stop (with what Space and Return run), a subtree taken out of
    // the Tab order, a group moved through with arrows, keys while the focus is inside.
    bool focusable = false;
    bool focusSkip = false;
    bool editor = false; // a text field: its native editor takes the focus
    std::function<void()> activate;
    std::optional<FocusGroupKind> focusGroup;
    std::function<bool(const KeyPress&)> keyPress;
};

Handlers handlersOf(const Placed& node);

// The chain of placed nodes under a point, from the root to the deepest node hit,
// honouring hit shapes, clips, transforms and views that take no hits.
std::vector<const Placed*> hitTest(const Placed& root, const QPointF& point);
// A placed node by identity, or null.
const Placed* findPlaced(const Placed& root, const QString& id);
// Every node of the tree in drawing order (the topmost last).
void forEachPlaced(const Placed& root, const std::function<void(const Placed&)>& f);

} // namespace tovik::ui
