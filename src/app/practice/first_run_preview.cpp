#include "app/components/banner_glass.h"
#include "app/practice/lesson_palette.h"
#include "app/components/mini_pill.h"
#include "app/design/calm.h"
#include "app/onboarding/onboarding_kit.h"
#include "app/practice/first_run.h"
#include "core/concurrency/clock.h"
#include "ui/draw/shape.h"
#include "ui/text/text_view.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "ui/view/node.h"

#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

struct Film {
    QString icon;
    QString title;
    std::optional<QString> above; // the line above the field
    QString lands;
};

Film film(FirstRunUse use)
{
    switch (use) {
    case FirstRunUse::message:
        return {QStringLiteral("Messages"), QStringLiteral("Jonas"), QStringLiteral("Are you still coming tonight?"),
                QStringLiteral("Yes! Leaving in ten minutes, see you soon.")};
    case FirstRunUse::email:
        return {QStringLiteral("Mail"), QStringLiteral("Priya Raman"), std::nullopt,
                QStringLiteral("Hi Priya, the build is ready and invites go out Thursday at noon.")};
    case FirstRunUse::ai:
        return {QStringLiteral("Claude"), QStringLiteral("Claude"), std::nullopt,
                QStringLiteral("Plan a three day trip to Cusco in May. I love long walks and local food.")};
    case FirstRunUse::note:
        return {QStringLiteral("Notes"), QStringLiteral("Notes"), std::nullopt,
                QStringLiteral("Ideas for the weekend: the market on Saturday, call Mom, finish the book.")};
    case FirstRunUse::command:
        break;
    }
    return {QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("make this shorter"),
            QStringLiteral("The market Saturday, call Mom, finish the book.")};
}

const Color& key()
{
    static const Color c = onboarding::OB::key();
    return c;
}

View caret(double t)
{
    const bool on = std::fmod(t, 1.05) < 0.525;
    return ColorView(on ? Calm::text1() : Color::clear()).frame(1.5, 17);
}

View window(const Film& f, bool landed, double t)
{
    std::vector<View> body;
    if (f.above)
        body.push_back(Text(*f.above)
                           .font(Fonts::filmBubble())
                           .foregroundStyle(Calm::text1())
                           .padding(Edge::Horizontal, 13)
                           .padding(Edge::Vertical, 9)
                           .background(Shape::roundedRect(16).fill(LessonPalette::filmBubble())));
    std::vector<View> field;
    if (landed)
        field.push_back(Text(f.lands).font(Fonts::filmBubble()).foregroundStyle(Calm::text1()).fixedSize(false, true));
    field.push_back(caret(t));
    field.push_back(Spacer());
    body.push_back(HStack(VAlign::Center, 0, std::move(field))
                       .padding(Edge::Horizontal, 16)
                       .frame({.maxWidth = kInfinity, .minHeight = 46})
                       .overlay(Shape::roundedRect(23).strokeBorder(Calm::text1().opacity(0.3), 1)));
    const Shape shape = Shape::roundedRect(12);
    return VStack(HAlign::Leading, 0, {
               HStack(VAlign::Center, 10, {components::AppIconImage(f.icon, 20),
                                           Text(f.title).font(Fonts::calmSubheadlineMedium()).foregroundStyle(Calm::text1()),
                                           Spacer()})
                   .padding(Edge::Horizontal, 16)
                   .frame(std::nullopt, 52)
                   .background(ColorView(key())),
               VStack(HAlign::Leading, 18, std::move(body))
                   .padding(EdgeInsets{f.above ? 56.0 : 24.0, 14, 14, 14}),
           })
        .frame(420, std::nullopt)
        .background(shape.fill(onboarding::OB::card()))
        .clipShape(shape)
        .overlay(shape.strokeBorder(onboarding::OB::hairline(), 1))
        .compositingGroup()
        .shadow(LessonPalette::filmShadow(), 30, 0, 24);
}

// The dictation pill of the film: resting, talking, rippling as the text lands.
View pill(double t)
{
    if (t >= 0.6 && t < 3.2)
        return components::MiniPill{}.body();
    const bool ripple = t >= 3.2 && t < FirstRunFilm::landsAfter;
    return Shape::capsule()
        .fill(LessonPalette::filmPill())
        .frame(ripple ? 56 : 40, ripple ? 14 : 10)
        .overlay(Shape::capsule().strokeBorder(ripple ? Calm::mintBright() : LessonPalette::filmPillEdge(), 1));
}

} // namespace

double FirstRunFilm::phaseTime(double elapsed)
{
    return std::fmod(elapsed, loop);
}

bool FirstRunFilm::landed(double t)
{
    return t > landsAfter;
}

View FirstRunPreview(FirstRunUse use, std::optional<double> fixedTime)
{
    return Lazy([use, fixedTime](const LayoutContext& ctx) {
        // The film's zero is when the preview came.
        struct Came {
            double at = Clock::current().uptime();
        };
        const double origin = StateSlot<Came>(ctx)->at;
        return TimelineView(1.0 / 30, fixedTime.has_value(), [use, fixedTime, origin](double) {
                   const double t = FirstRunFilm::phaseTime(fixedTime.value_or(Clock::current().uptime() - origin));
                   return VStack(HAlign::Center, 0, {
                                                        window(film(use), FirstRunFilm::landed(t), t).padding(Edge::Top, 150),
                                                        Spacer(),
                                                        pill(t).padding(Edge::Bottom, 40),
                                                    })
                       .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
               })
            .id(FirstRunUses::rawValue(use))
            .transition(Transition::opacity());
    });
}

} // namespace tovik
