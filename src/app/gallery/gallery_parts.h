#pragma once

// The small pieces the exhibition's rooms are built from.

#include "app/design/typography.h"
#include "app/design/type_scale.h"
#include "app/gallery/gallery_palette.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/view.h"

#include <algorithm>
#include <cmath>

namespace tovik::GalleryParts {

using namespace tovik::ui;

inline constexpr double kColumn = 468;

inline View txt(const QString& text, const Font& font, const Paint& color = GalleryPalette::ink)
{
    return Text(text).font(font).foregroundStyle(color);
}

// One line at its full ideal size: never truncated or squeezed.
inline View oneLine(View text)
{
    return text.lineLimit(1).fixedSize();
}

// A column at the lower left whose last line ends at y = 591, clear of the footer.
inline View bottom(std::vector<View> lines)
{
    return VStack(HAlign::Leading, 0, std::move(lines))
        .frame({.minWidth = kColumn, .maxWidth = kColumn, .alignment = Alignment::leading()})
        .frame({.minHeight = 591, .maxHeight = 591, .alignment = Alignment::bottom()})
        .offset(36, 0);
}

// A column of a room laid at (36, y).
inline View column(std::vector<View> lines, double y)
{
    return VStack(HAlign::Leading, 0, std::move(lines))
        .frame({.minWidth = kColumn, .maxWidth = kColumn, .alignment = Alignment::leading()})
        .offset(36, y);
}

inline View title(const QString& text)
{
    return Text(text)
        .font(design::Fonts::galleryTitle())
        .tracking(-1.76)
        .lineSpacing(0)
        .fixedSize(false, true);
}

inline View rule(double top, double bottomGap)
{
    return Shape::rect().fill(GalleryPalette::rule).frame(std::nullopt, 1).padding(EdgeInsets{top, 0, bottomGap, 0});
}

inline View fact(const QString& label, const QString& value)
{
    return VStack(HAlign::Leading, 6,
                  {
                      oneLine(txt(label, design::Fonts::calmSmallPrint(), GalleryPalette::label)),
                      oneLine(txt(value, design::Fonts::galleryFact()).tracking(-0.78)),
                  });
}

// The ease-out growth of a part that starts at s and takes d seconds.
inline double grow(double since, double s, double d)
{
    return 1 - std::pow(1 - std::clamp((since - s) / d, 0.0, 1.0), 3);
}

} // namespace tovik::GalleryParts
