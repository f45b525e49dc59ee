#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/design/svg_icon.h"
#include "ui/text/styled_text.h"
#include "ui/view/view.h"

namespace tovik::components {

// The frosted backing of every glass piece: a circle without a radius, else a rounded
// rectangle, tinted with white at `fill`, with a rim lit on its upper half and a shadow.
ui::View BannerGlass(std::optional<double> radius, double fill);

// A text chip: an optional icon and one line of text, as wide as it needs, `height` high.
ui::View GlassChip(const ui::StyledText& text, bool italic, double size, double height,
                   std::optional<design::SVGIcon> icon);
// The horizontal room on each side of a chip's content: 12 points below 15-point text, else 16.
double glassChipSideRoom(double size);

ui::View GlassKeycap(const QString& label, double width, double size);
// How a key's name stands on its cap, always on one line: at `size` where it fits `width`,
// else smaller down to 14 points, and past that on a wider cap ("Right Super"). What stands
// beside a cap moves along by the difference in width.
struct KeycapFit {
    double size;
    double width;
};
KeycapFit glassKeycapFit(const QString& label, double width, double size);

// An app disc: the app's icon at 0.6 of the diameter, to the nearest point.
ui::View GlassApp(const QString& app, double size);
double glassAppIconSide(double size);

// The round add button ("Add an app"); brighter while the pointer is over it.
ui::View GlassPlus(double size, std::function<void()> action);

// The app icon of folder "AppIcons", or a translucent rounded square when there is none.
ui::View AppIconImage(const QString& app, double size);

// A four-pointed spark, stroked.
const design::SVGIcon& bannerSpark();

} // namespace tovik::components
