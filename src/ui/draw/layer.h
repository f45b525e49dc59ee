#pragma once

#include <QPointF>

#include "ui/view/view.h"

namespace tovik::ui {

// A subtree drawn once into an image and composited from it on every later frame, under
// whatever transform and opacity lie over it (a card that slides, a seal that stamps down
// and fades in), until its own content changes: the subtree is compared node by node each
// frame, as a partial repaint compares, and only a change inside it draws it again.
// It lays out, hits and reads as the content does.
//
// Where the painter lands on the drawing scale by a move alone, the image lies on the
// device's pixels, drawn at the place between them that the content has: over a clear
// ground its pixels are those the content paints itself. The content is compared where it
// is laid out, so a layer goes inside the effects that move it (a new place draws it again).
// Under a scale or a turn the image is drawn at the largest scale it has been shown at
// since it was made (never below the drawing scale) and resampled; under an opacity it is
// laid down at that opacity as one picture (overlapping parts do not show through each other).
// Content that blurs what lies beneath it, and every layer when its row of render/fast_paths.h
// is off, are drawn directly.
View Layer(const View& content);

// A layer for content that glides by fractions of a pixel (a piece floating up and down): the
// content is moved by `offset` as it is drawn, not laid out again, under the animation in effect
// as the offset changes. On the pixels its image lies on the nearest quarter of a device pixel
// to its place, and its images for the last few quarters it passed are kept while its content
// draws the same, so that a glide draws each of them once and then only lays them down. Hits
// follow the drawing; its place for a screen reader is where it is laid out.
View GlidingLayer(const View& content, QPointF offset);

} // namespace tovik::ui
