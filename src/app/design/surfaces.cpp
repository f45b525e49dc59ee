#include "app/design/surfaces.h"
#include "app/design/duzazur_mark.h"

#include <algorithm>

#include "app/design/theme.h"
#include "app/design/tone.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"

namespace tovik::design {

using namespace tovik::ui;

namespace {

// The teal surfaces: the sheen from the top, the edge and its lit top, the outer line and
// the shadows under it in each appearance, the white ink on it, the band's three teals and
// the mark faintly in it.
namespace TealPalette {
inline constexpr Tone sheen{0xFFFFFF, 0.075};
inline constexpr Tone clearWhite{0xFFFFFF, 0};
inline constexpr Tone edge{0xFFFFFF, 0.05};
inline constexpr Tone edgeDark{0xFFFFFF, 0.06};
inline constexpr Tone edgeLight{0xFFFFFF, 0.17};
inline constexpr Tone edgeLightDark{0xFFFFFF, 0.15};
inline constexpr Tone outline{0x041213, 0.38};
inline constexpr Tone outlineDark{0x000000, 0.55};
inline constexpr Tone shadowDark{0x000000, 0.4};
inline constexpr Tone shadow{0x0A3631, 0.2};
inline constexpr Tone contact{0x0A3631, 0.18};
inline constexpr Tone ink{0xFFFFFF};
inline constexpr Tone bandTop{0x13665A};
inline constexpr Tone bandMiddle{0x0D4D46};
inline constexpr Tone bandBottom{0x08322E};
inline constexpr Tone bandMark{0xFFFFFF, 0.07};
} // namespace TealPalette

} // namespace

double TealSurface::highlightEnd(double radius)
{
    return 4 * radius > 1 ? std::min(0.5, 3 / (4 * radius)) : 0.5;
}

View TealSurface::body(View content) const
{
    const double r = radius;
    return EnvironmentReader([content, r](const Environment& env) {
        const bool dark = env.colorScheme == ColorScheme::Dark;
        const Shape shape = Shape::roundedRect(r);
        const auto& teal = Theme::teal();
        const View mintGlow = GeometryReader([](const GeometryProxy& g) {
            const double w = g.size.width(), h = g.size.height();
            return ColorView(RadialGradient{{{Theme::mint().opacity(0.17), 0}, {Theme::mint().opacity(0), 1}},
                                            UnitPoint::center(), 0, 0.36 * w})
                       .frame(0.72 * w, 1.6 * h)
                       .offset(0.8 * w - 0.36 * w, 1.05 * h - 0.8 * h)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()});
        });
        const View body =
            ZStack({
                       ColorView(LinearGradient{{{teal[0], 0}, {teal[1], 0.52}, {teal[2], 1}}, {0.33, 0}, {0.67, 1}}),
                       ColorView(LinearGradient{{{TealPalette::sheen, 0}, {TealPalette::clearWhite, 0.36}}}),
                       ColorView(EllipticalGradient{{{Theme::glow().opacity(0.11), 0}, {Theme::glow().opacity(0), 1}},
                                                    {0.06, 0}, 0, 0.62}),
                       mintGlow,
                   })
                .clipShape(shape)
                .overlay(shape.strokeBorder(dark ? TealPalette::edgeDark : TealPalette::edge, 1))
                .overlay(shape.strokeBorder(
                    LinearGradient{{{dark ? TealPalette::edgeLightDark : TealPalette::edgeLight, 0}, {TealPalette::clearWhite, highlightEnd(r)}}}, 1))
                .overlay(shape.stroke(dark ? TealPalette::outlineDark : TealPalette::outline, 0.5));
        const View shadowed = dark ? body.shadow(TealPalette::shadowDark, 11, 0, 12).shadow(Theme::mint().opacity(0.12), 20, 0, 0)
                                   : body.shadow(TealPalette::shadow, 11, 0, 12).shadow(TealPalette::contact, 4, 0, 3);
        return content.foregroundStyle(TealPalette::ink).background(shadowed);
    });
}

View CardSurface::body(View content) const
{
    const Shape shape = Shape::roundedRect(radius);
    return content.background(shape.fill(Theme::cardFill()).overlay(shape.strokeBorder(Theme::cardEdge(), 1)));
}

View TealBand()
{
    return GeometryReader([](const GeometryProxy& g) {
               const double w = g.size.width(), h = g.size.height();
               return ZStack({
                   ColorView(LinearGradient{{{TealPalette::bandTop, 0}, {TealPalette::bandMiddle, 0.44}, {TealPalette::bandBottom, 1}}}),
                   ColorView(RadialGradient{{{Theme::mint().opacity(0.42), 0}, {Color::clear(), 1}}, {0.5, 0.82}, 0, 0.42 * w}),
                   ColorView(RadialGradient{{{Theme::glow().opacity(0.16), 0}, {Color::clear(), 1}}, {0.88, 0.08}, 0, 0.34 * w}),
                   DuzazurMark{.tight = true}
                       .fill(TealPalette::bandMark)
                       .frame(0.62 * w, 0.35 * w)
                       .offset(0.66 * w - 0.31 * w, 0.6 * h - 0.175 * w)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()}),
               });
           })
        .accessibilityHidden();
}

} // namespace tovik::design
