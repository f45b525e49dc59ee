#pragma once

#include <QRegion>
#include <QStringList>
#include <QRectF>
#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

#include <QTransform>

#include "ui/view/node.h"

namespace tovik::ui {

// What changed on screen between two passes of one root view, so that a host repaints
// only that. Kinds of node say how their own drawing compares (their children are
// compared one by one); a node of a kind that says nothing is redrawn whole.
namespace damage {

struct Kind {
    // Whether the node draws itself the same in both passes, given the same type, frame,
    // params, z-index and colour scheme (checked before). Null: it draws nothing itself.
    std::function<bool(const Placed& before, const Placed& after)> same;
    // How far past its frame (and its children's) the node's drawing reaches, in points.
    std::function<double(const Placed&)> reach;
    // Reads what lies painted beneath it (a backdrop blur): a change near it repaints all.
    bool readsBackdrop = false;
    // Whether the node's own drawing comes out the same when a clip cuts its rows short (plain
    // colours, glyphs, images laid on whole pixels). Null or false for one that draws itself:
    // Qt steps gradients and resampled images along a row from where the clip starts it, so
    // a repaint over such a node spans all of its width.
    std::function<bool(const Placed&)> exactInPart;
    // Where the node confines what its children draw (a clip's bounds), in the coordinates its
    // frame is in; null for one that lets them draw anywhere.
    std::function<QRectF(const Placed&)> confines;
    // The same, but only while the node's frame lies on whole device pixels (a picture of its
    // frame's size in pixels, copied as it is): off them it is resampled.
    std::function<bool(const Placed&)> exactOnWholePixels;
    // Whether the node lays its children down from one image of them (a layer): then they are
    // not looked into for the above, and the node counts as exact while no turn or scale lies
    // over it (its image on whole pixels), as one that is not exact otherwise. Null for one
    // that draws its children as they are.
    std::function<bool(const Placed&)> childrenAsImage;
    // Whether the node, as placed, draws none of its children (an opacity of 0): nothing below
    // it reaches the surface, so nothing there changes it either. Null for one that always draws them.
    std::function<bool(const Placed&)> hides;
    // The opacity the node, as placed, draws its children at; null for one that draws them as
    // they are. What the host draws over the tree for a view inside (its focus ring) fades alike.
    std::function<double(const Placed&)> opacity;
    // For a node exact in part except on some rows of its own (a rounded clip's bends): those
    // rows' rectangles in its frame's coordinates, drawn through `device` (points to device
    // pixels) at the scale; none when it is exact nowhere as drawn there.
    std::function<std::optional<std::vector<QRectF>>(const Placed&, const QTransform& device, double scale)> inexactRows;
};

void registerKind(std::type_index type, Kind kind);

template <typename N>
struct Register {
    explicit Register(Kind kind) { registerKind(typeid(N), std::move(kind)); }
};

// The device pixels to repaint (at the scale) when the tree drawn before is replaced by
// the tree after; none when all of it must be repainted. `alsoChanged` (root points) is
// what the host draws over the tree itself and changed (a focus ring moved).
std::optional<QRegion> between(const Placed& before, const Placed& after, double scale, const QSize& pixels,
                               const std::vector<QRectF>& alsoChanged = {});

// The same for a subtree placed again in the same frame under the same ancestors (root
// first, its parent last), drawn on a tree whose backdrop readers reach `backdrops`.
// `painted` is the whole tree to be drawn (the subtree in it already): the repaint spans only
// the width of its nodes that must be repainted in whole rows; without it, whole rows.
std::optional<QRegion> betweenWithin(const std::vector<const Placed*>& ancestors, const Placed& before, const Placed& after,
                                     double scale, const QSize& pixels, const std::vector<QRectF>& backdrops,
                                     const Placed* painted = nullptr);
// Where the nodes of a tree that read what lies beneath them reach, in root points.
std::vector<QRectF> backdropReaches(const Placed& root);
// Whether a subtree placed again (at the same place) draws what it drew before, compared as
// between() compares; never for a subtree holding a blur of what lies beneath it.
bool drawsSame(const Placed& before, const Placed& after);
// Where a placed subtree can leave paint, in root points: its frames and what its effects
// spread past them.
QRectF reach(const Placed& subtree);

// The opacity a node draws its children at (0 for one that hides them, 1 for most).
double childOpacity(const Placed& node);

// After a whole paint: lets each node keep what it needs to compare with the next pass
// (a canvas its recording).
void remember(const Placed& root);

// For the damage check (fast_paths.h): the nodes of both trees that reach an area (root points).
QStringList explain(const Placed& before, const Placed& after, const QRectF& area);

// Paints only the region of the image again, over the background; what lies outside is
// left as it was.
void repaint(QImage& target, const QRegion& region, const Placed& root, double scale, Runtime& runtime,
             const QColor& background);

} // namespace damage

} // namespace tovik::ui

namespace tovik::ui::damage {

// While a partial repaint runs on this thread, DrawContext::draw asks it whether a node
// can reach the region at all (through the painter's transform); layers, whose painters
// do not draw on the image, set it aside.
using DrawFilter = std::function<bool(const Placed&, const QPainter&)>;
const DrawFilter* exchangeDrawFilter(const DrawFilter* filter);
const DrawFilter* drawFilter();

} // namespace tovik::ui::damage
