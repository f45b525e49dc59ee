#include "app/components/banner_glass.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "app/components/bundled_image.h"
#include "app/components/on_art_palette.h"
#include "app/design/calm.h"
#include "app/design/hover_face.h"
#include "app/design/typography.h"
#include "ui/draw/image_view.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
using design::CalmIcon;
using design::SVGIcon;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

View BannerGlass(std::optional<double> radius, double fill)
{
    const Shape shape = radius ? Shape::roundedRect(*radius) : Shape::circle();
    const Paint rim = LinearGradient{{{OnArt::glassRimTop, 0}, {OnArt::glassRimEnd, 0.5}}, UnitPoint::top(), UnitPoint::bottom()};
    return ZStack(Alignment::center(),
                  {
                      // A thin frosted layer: the wash behind is blurred already, so a faint tint reads as glass.
                      shape.fill(OnArt::glassHaze).opacity(0.35),
                      shape.fill(OnArt::glassTint.withAlpha(fill)),
                      shape.stroke(OnArt::glassEdge, 1),
                      shape.stroke(rim, 1),
                  })
        .compositingGroup()
        .shadow(OnArt::glassShadow, 14, 0, 12);
}

double glassChipSideRoom(double size)
{
    return size < 15 ? 12 : 16;
}

View GlassChip(const StyledText& text, bool italic, double size, double height, std::optional<SVGIcon> icon)
{
    const Font font = Fonts::ui(size, FontWeight::Medium).italic(italic);
    return HStack(VAlign::Center, 8,
                  {
                      icon ? CalmIcon(*icon, 16, 1.6).foregroundStyle(OnArt::text) : EmptyView(),
                      Text(text).font(font).foregroundStyle(OnArt::text).lineLimit(1).fixedSize(),
                  })
        .padding(Edge::Horizontal, glassChipSideRoom(size))
        .frame(std::nullopt, height)
        .background(BannerGlass(height / 2, OnArt::glassTint.alpha));
}

KeycapFit glassKeycapFit(const QString& label, double width, double size)
{
    constexpr double margin = 8, smallest = 14;
    const auto advance = [&label](double s) {
        return std::ceil(QFontMetricsF(Fonts::ui(s, FontWeight::Medium).qfont()).horizontalAdvance(label));
    };
    double fitted = size;
    if (const double text = advance(size); text + 2 * margin > width)
        fitted = std::max(smallest, std::floor(size * (width - 2 * margin) / text));
    return {fitted, std::max(width, advance(fitted) + 2 * margin)};
}

View GlassKeycap(const QString& label, double width, double size)
{
    const KeycapFit fit = glassKeycapFit(label, width, size);
    return Text(label)
        .font(Fonts::ui(fit.size, FontWeight::Medium))
        .foregroundStyle(OnArt::text)
        .lineLimit(1)
        .fixedSize()
        .frame(fit.width, 60)
        .background(BannerGlass(14, OnArt::glassTint.alpha));
}

double glassAppIconSide(double size)
{
    return std::floor(0.6 * size + 0.5);
}

View GlassApp(const QString& app, double size)
{
    return AppIconImage(app, glassAppIconSide(size)).frame(size, size).background(BannerGlass(std::nullopt, OnArt::glassTint.alpha));
}

View GlassPlus(double size, std::function<void()> action)
{
    auto face = [size](bool hover) {
        return CalmIcon(SVGIcon::plus(), 18, 1.8)
            .foregroundStyle(OnArt::glassIcon)
            .frame(size, size)
            .background(BannerGlass(std::nullopt, hover ? 0.16 : 0.08))
            .contentShape(Shape::circle());
    };
    return Button(std::move(action), EmptyView())
        .buttonStyle(design::HoverFace{.face = face})
        .help(QStringLiteral("Add an app"))
        .accessibilityLabel(QStringLiteral("Add an app"));
}

View AppIconImage(const QString& app, double size)
{
    const std::optional<QImage> image = BundledImage::load(app, QStringLiteral("png"), QStringLiteral("AppIcons"));
    const View face = image ? ImageView(*image, {.highQuality = true}).frame(size, size)
                            : Shape::roundedRect(0.22 * size).fill(OnArt::iconStandIn).frame(size, size);
    return face.accessibilityLabel(app);
}

const SVGIcon& bannerSpark()
{
    static const SVGIcon icon{QStringLiteral("M10 3 L11.6 8.4 L17 10 L11.6 11.6 L10 17 L8.4 11.6 L3 10 L8.4 8.4 Z"), QRectF(0, 0, 20, 20), false};
    return icon;
}

} // namespace tovik::components
