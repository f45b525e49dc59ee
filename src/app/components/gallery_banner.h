#pragma once

#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "ui/layout/geometry.h"
#include "ui/view/view.h"

namespace tovik::components {

// The photograph behind a banner: a JPEG of folder "Art" and the point kept in view.
struct BannerArt {
    QString name;
    ui::UnitPoint focus = ui::UnitPoint::center();
    bool operator==(const BannerArt& o) const { return name == o.name && focus.x == o.focus.x && focus.y == o.focus.y; }
};

// Every size that differs between banner families, in points.
struct GalleryMetrics {
    double minHeight;
    double headline;
    double line;
    double textWidth;
    double lineGap;
    QSizeF art;
    QSizeF artInset; // from the card's right edge (width) and top edge (height)
    double artMinWidth; // the art also waits until it clears the text column's width

    // The three page banners'.
    static const GalleryMetrics& page();
};

struct BannerButtonSpec {
    QString title;
    std::function<void()> action;
};

// A wide promotional card: a blurred photograph with a shade, a serif headline with a
// body line and buttons on the left, a close control at the top right and, when the
// card is wide enough for them beside the text, glass pieces on the right. The art never sizes the card.
struct GalleryBanner {
    BannerArt art;
    QString headline; // asterisks mark the italic words
    QString line;
    std::optional<BannerButtonSpec> primary;
    std::optional<BannerButtonSpec> secondary;
    std::optional<ui::View> actions; // shown instead of the two buttons
    QString closeLabel;
    std::function<void()> onClose;   // no close control when empty
    GalleryMetrics metrics = GalleryMetrics::page();
    double zoom = 1;
    ui::View visual;                 // the glass pieces, placed from the art box's top-left corner

    ui::View body() const;
};

// Where a photograph of pixel size `image` is drawn to cover `target` around `focus`:
// scaled to cover, its top-left corner at focus × (target − scaled), never inside the target.
QRectF coverRect(QSizeF image, QSizeF target, ui::UnitPoint focus);

// The photographic background of a banner: a dark brown ground, the photograph cropped,
// overhanging by 40 points, blurred and a little more saturated, then a shade from the
// leading to the trailing edge; clipped and edged with a faint line.
ui::View GalleryWash(const BannerArt& art, double zoom, std::array<double, 3> shade, double radius);

} // namespace tovik::components
