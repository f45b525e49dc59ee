#include "app/components/mini_pill.h"

#include <cmath>

#include "app/design/calm.h"
#include "app/design/surface_tokens.h"
#include "app/design/tone.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::components {

using namespace tovik::ui;
namespace Calm = design::Calm;
namespace Fonts = design::Fonts;

namespace {

struct CurvePoint {
    double phase;
    double level;
};
constexpr std::array<CurvePoint, 5> curve{{{0, 0.3}, {0.22, 1.0}, {0.46, 0.42}, {0.71, 0.82}, {1.0, 0.3}}};

// The miniature of the pill: its black body, the white bars and the words it heard (its edge is
// the pill's own).
namespace MiniPillPalette {
inline constexpr design::Tone body{0x000000};
inline constexpr design::Tone shadow{0x000000, 0.35};
inline constexpr design::Tone bar{0xFFFFFF};
inline constexpr design::Tone said{0xFFFFFF, 0.92};
} // namespace MiniPillPalette

View bars(const MiniPill& pill, bool still, double t)
{
    std::vector<View> items;
    for (int i = 0; i < 7; ++i) {
        if (pill.spark && i == 3) {
            items.push_back(Shape::circle().fill(Calm::mintBright()).frame(6, 6).shadow(Calm::mintBright().opacity(0.6), 3));
            continue;
        }
        const double level = still ? 0.7 : MiniPill::level(i, t);
        items.push_back(Shape::roundedRect(1).fill(MiniPillPalette::bar).frame(2, MiniPill::heights[size_t(i)] * level));
    }
    if (pill.said)
        items.push_back(Text(*pill.said)
                            .font(Fonts::calmCaptionMedium())
                            .foregroundStyle(MiniPillPalette::said)
                            .lineLimit(1)
                            .fixedSize()
                            .padding(Edge::Leading, 6 - 3)); // 6 before the text, 3 of them the row's spacing
    return HStack(VAlign::Center, 3, std::move(items));
}

} // namespace

double MiniPill::level(int i, double t)
{
    const double phase = 0.37 * i + t / periods[size_t(i)];
    const double f = phase - std::floor(phase);
    for (size_t k = 1; k < curve.size(); ++k) {
        if (curve[k].phase >= f) {
            const double u = (f - curve[k - 1].phase) / (curve[k].phase - curve[k - 1].phase);
            return curve[k - 1].level + (curve[k].level - curve[k - 1].level) * u * u * (3 - 2 * u);
        }
    }
    return 0.3;
}

View MiniPill::body() const
{
    const MiniPill pill = *this;
    return EnvironmentReader([pill](const Environment& env) {
        const bool still = env.reduceMotion || env.isSnapshot;
        const Shape capsule = Shape::capsule();
        // The bars rise and fall inside the pill's height: held at it, a frame of theirs
        // lays out and repaints the bars alone.
        return TimelineView(1.0 / 30, still, [pill, still](double t) {
                   return bars(pill, still, t).frame(std::nullopt, 30);
               })
            .padding(Edge::Horizontal, pill.said ? 14 : 0)
            .frame({.minWidth = 84})
            .frame(std::nullopt, 30)
            .background(capsule.fill(MiniPillPalette::body))
            .overlay(capsule.strokeBorder(design::SurfaceTokens::pillEdge, 1))
            .compositingGroup()
            .shadow(MiniPillPalette::shadow, 12, 0, 10)
            .accessibilityHidden();
    });
}

} // namespace tovik::components
