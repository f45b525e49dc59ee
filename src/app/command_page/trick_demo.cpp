#include "app/command_page/trick_demo.h"

#include "app/components/banner_glass.h"
#include "app/components/mini_pill.h"
#include "app/components/page_banners.h"
#include "app/design/calm.h"
#include "app/design/text_marks.h"
#include "app/design/typography.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
namespace Fonts = design::Fonts;

namespace {

// The sample app card: its words fade in by the frame, over the app's quieter name.
namespace TrickPalette {
inline constexpr design::Tone words{0xFFFFFF};
inline constexpr design::Tone appName{0xFFFFFF, 0.7};
} // namespace TrickPalette

const Color& selectionMint()
{
    static const Color color = design::TextMarks::change;
    return color;
}

View appCard(const CommandTrick& trick, const TrickDemo::Frame& f)
{
    const View text = Text(f.text)
                          .font(Fonts::calmLabel())
                          .foregroundStyle(TrickPalette::words.withAlpha(f.opacity))
                          .lineSpacing(3)
                          .fixedSize(false, true)
                          .background(Shape::roundedRect(4).fill(f.highlight ? selectionMint() : Color::clear()).padding(-2))
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    return VStack(HAlign::Leading, 6,
                  {
                      Text(trick.app).font(Fonts::calmCaption()).foregroundStyle(TrickPalette::appName),
                      text,
                  })
        .padding(EdgeInsets{14, 16, 14, 16})
        .frame({.minHeight = 96, .alignment = Alignment::topLeading()})
        .frame(264, std::nullopt, Alignment::topLeading())
        .background(components::BannerGlass(16, 0.1));
}

} // namespace

int TrickDemo::step(std::optional<int> pinned, bool still, double t)
{
    if (pinned)
        return std::clamp(*pinned, 0, 2);
    if (still)
        return 1;
    const long long n = (long long)std::floor(t / stepSeconds);
    return int(((n % 3) + 3) % 3);
}

TrickDemo::Frame TrickDemo::frame(const CommandTrick& trick, int step, const QString& keyName)
{
    const bool selected = !trick.before.isEmpty();
    if (step >= 2)
        return {trick.after, false, trick.done, false, 1};
    Frame f;
    f.text = selected ? trick.before : QStringLiteral(" ");
    f.highlight = selected;
    if (step == 0) {
        f.caption = (selected ? QStringLiteral("Select, hold ") : QStringLiteral("Click, hold ")) + keyName
                    + QStringLiteral(" and control");
    } else {
        f.caption = QStringLiteral("\u201C") + trick.phrase + QStringLiteral("\u201D");
        f.spark = true;
        f.opacity = 0.75;
    }
    return f;
}

View TrickDemo::body() const
{
    const TrickDemo demo = *this;
    return EnvironmentReader([demo](const Environment& env) {
               const bool still = env.reduceMotion || env.isSnapshot || demo.pinnedStep.has_value();
               return TimelineView(stepSeconds, still, [demo, still](double t) {
                   const int s = step(demo.pinnedStep, still, t);
                   const Frame f = frame(demo.trick, s, components::PageBanners::keyName());
                   return VStack(HAlign::Center, 14,
                                 {
                                     appCard(demo.trick, f),
                                     components::MiniPill{f.spark, f.caption}.body(),
                                 })
                       .animation(Animation::easeInOut(0.35), QVariant(s));
               });
           })
        .frame(width, height)
        .accessibilityHidden();
}

} // namespace tovik
