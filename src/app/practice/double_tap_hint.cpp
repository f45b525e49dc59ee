#include "app/practice/double_tap_hint.h"

#include "app/practice/lesson_palette.h"
#include "app/design/svg_icon.h"
#include "app/design/type_scale.h"
#include "core/concurrency/clock.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <cmath>

namespace tovik {

using namespace tovik::ui;

namespace {

const Color& accent()
{
    static const Color c = LessonPalette::keyAccent();
    return c;
}

View cap(TriggerKey key, bool lit)
{
    const Shape face = Shape::roundedRect(8);
    return ZStack(Alignment::topTrailing(), {
               face.fill(lit ? LessonPalette::litKeyFace() : LessonPalette::keyFace()),
               face.strokeBorder(lit ? accent() : LessonPalette::boxEdge(), 1),
               Text(DoubleTap::capLabel(key))
                   .font(design::Fonts::lessonKeyCap(lit))
                   .foregroundStyle(lit ? LessonPalette::litKeyLabel() : LessonPalette::keyLabel())
                   .padding(EdgeInsets{5, 0, 0, 7}),
           })
        .frame(46, 46)
        .offset(0, lit ? 1 : 0);
}

View dot(double opacity)
{
    return Shape::circle().fill(accent()).frame(6, 6).opacity(opacity);
}

View frameView(TriggerKey key, double t)
{
    const DoubleTap::Frame f = DoubleTap::frame(t);
    return VStack(HAlign::Center, 0, {
        Text(DoubleTap::caption(key))
            .font(design::Fonts::lessonCaption())
            .foregroundStyle(LessonPalette::hintCaption())
            .padding(Edge::Bottom, 14),
        cap(key, f.lit),
        HStack(VAlign::Center, 7, {dot(f.firstDot), dot(f.secondDot)}).padding(Edge::Top, 10),
    });
}

} // namespace

DoubleTap::Frame DoubleTap::frame(double t)
{
    const double phase = std::fmod(t, loop);
    Frame f;
    f.lit = (phase > 0.3 && phase < 0.5) || (phase > 0.7 && phase < 0.9);
    f.firstDot = phase > 0.3 ? 1.0 : 0.2;
    f.secondDot = phase > 0.7 ? 1.0 : 0.2;
    return f;
}

// The Mac's fn cap stands for the right Super key here, its option cap for the right Alt
// key: the cap says which, without the globe the Mac's fn cap carries.
QString DoubleTap::keyName(TriggerKey key)
{
    return displayName(key);
}

QString DoubleTap::capLabel(TriggerKey key)
{
    return key == TriggerKey::rightOption ? QStringLiteral("alt") : QStringLiteral("super");
}

QString DoubleTap::caption(TriggerKey key)
{
    return QStringLiteral("Double tap ") + keyName(key);
}

View DoubleTapHint(TriggerKey key, std::optional<double> fixedTime)
{
    View body;
    if (fixedTime) {
        body = frameView(key, *fixedTime);
    } else {
        // The loop's zero is when the hint came on screen: a hint shown again starts over.
        struct Came {
            double at = Clock::current().uptime();
        };
        body = Lazy([key](const LayoutContext& ctx) {
            const double start = StateSlot<Came>(ctx)->at;
            return TimelineView(1.0 / 30, false, [key, start](double) { return frameView(key, Clock::current().uptime() - start); });
        });
    }
    return body.accessibilityElement(AccessibilityChildren::Ignore).accessibilityLabel(DoubleTap::caption(key));
}

} // namespace tovik
