#include "app/design/surfaces.h"
#include "app/design/duzazur_mark.h"

#include <algorithm>

#include "app/design/theme.h"
#include "ui/layout/preferences.h"
#include "ui/view/lazy.h"

namespace tovik::design {

using namespace tovik::ui;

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
                       ColorView(LinearGradient{{{Color::white(0.075), 0}, {Color::white(0), 0.36}}}),
                       ColorView(EllipticalGradient{{{Theme::glow().opacity(0.11), 0}, {Theme::glow().opacity(0), 1}},
                                                    {0.06, 0}, 0, 0.62}),
                       mintGlow,
                   })
                .clipShape(shape)
                .overlay(shape.strokeBorder(Color::white(dark ? 0.06 : 0.05), 1))
                .overlay(shape.strokeBorder(
                    LinearGradient{{{Color::white(dark ? 0.15 : 0.17), 0}, {Color::white(0), highlightEnd(r)}}}, 1))
                .overlay(shape.stroke(dark ? Color::black(0.55) : rgb(0x041213, 0.38), 0.5));
        const View shadowed = dark ? body.shadow(Color::black(0.4), 11, 0, 12).shadow(Theme::mint().opacity(0.12), 20, 0, 0)
                                   : body.shadow(rgb(0x0A3631, 0.2), 11, 0, 12).shadow(rgb(0x0A3631, 0.18), 4, 0, 3);
        return content.foregroundStyle(Color::white()).background(shadowed);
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
                   ColorView(LinearGradient{{{rgb(0x13665A), 0}, {rgb(0x0D4D46), 0.44}, {rgb(0x08322E), 1}}}),
                   ColorView(RadialGradient{{{Theme::mint().opacity(0.42), 0}, {Color::clear(), 1}}, {0.5, 0.82}, 0, 0.42 * w}),
                   ColorView(RadialGradient{{{Theme::glow().opacity(0.16), 0}, {Color::clear(), 1}}, {0.88, 0.08}, 0, 0.34 * w}),
                   DuzazurMark{.tight = true}
                       .fill(Color::white(0.07))
                       .frame(0.62 * w, 0.35 * w)
                       .offset(0.66 * w - 0.31 * w, 0.6 * h - 0.175 * w)
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topLeading()}),
               });
           })
        .accessibilityHidden();
}

} // namespace tovik::design
