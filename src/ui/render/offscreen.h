#pragma once

#include <QImage>
#include <optional>

#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

// Lays out a root view in a rectangle for one pass: the root chooses its size for
// the rectangle's size and is centred in it. Runs the pass's after-layout callbacks.
Placed layoutRoot(const View& root, const QRectF& rect, Runtime& runtime, const Environment& env);
// The size a root view chooses for a proposal.
QSizeF rootSize(const View& root, const ProposedSize& proposal, Runtime& runtime, const Environment& env);

// Draws a laid-out tree onto an image (its pixel size set by the caller) at a scale,
// over the background where the tree leaves pixels uncovered.
void paintTree(QImage& target, const Placed& root, double scale, Runtime& runtime, const QColor& background);

struct RenderOptions {
    double scale = 2;
    // The proposal for the root; unset axes take the view's ideal length.
    ProposedSize size;
    Environment environment = snapshotEnvironment();
    QColor background = Qt::transparent;
    // The moment timelines and animations show; renders never move.
    double time = 0;

    static Environment snapshotEnvironment();
};

// Renders a root view to an image of its size times the scale, with the same
// drawing as on screen. Offscreen renders set isSnapshot and a frozen motion time.
QImage renderImage(const View& root, const RenderOptions& options = {});

} // namespace tovik::ui
