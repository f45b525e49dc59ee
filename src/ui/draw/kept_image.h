#pragma once

#include <QString>
#include <QtGlobal>

#include "ui/layout/geometry.h"
#include "ui/view/view.h"

namespace tovik::ui {

// A still part of a moving view (a card's shadow, fill and edges while the card rises) drawn
// once into an image and copied from then on. Where the painter puts the content on the device
// at the drawing scale and full opacity, whole pixels away from where the image was made (the
// card at rest, or inside a layer of its own), the image is copied there: one plain copy of
// memory instead of every fill and stroke handed to the raster engine's pool. Anywhere else the
// content draws as it is. A key's first image at a size and scale is made at once; another only when the same
// placement is asked for twice in a row, so content moving by fractions of a pixel makes no
// more.
//
// The image is the content drawn as a group: over a clear ground (what the content is first
// drawn on) exactly the pixels it would draw. `key` names everything the content draws from;
// its size, the scale, the fraction of a pixel it stands at and the colour scheme are added.
// `reach` is how far its drawing goes past its frames. Nothing inside may read the backdrop.
// With its fast path off (render/fast_paths.h) none is kept.
View keptImage(View content, const QString& key, EdgeInsets reach = {});

namespace kept_images {

// Drops the images kept under a key (a card gone for good); every one with an empty key.
void forget(const QString& key = {});
// How many images are kept under a key; all of them with an empty key.
qsizetype count(const QString& key = {});

} // namespace kept_images

} // namespace tovik::ui
