#include "app/practice/keep_undo_placeholder.h"

#include "app/practice/lesson_palette.h"
#include "app/design/buttons.h"
#include "app/design/calm.h"
#include "app/design/surface_tokens.h"
#include "core/concurrency/clock.h"
#include "core/concurrency/life.h"
#include "core/concurrency/main_timer.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/layout/preferences.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"
#include "ui/view/node.h"

#include <algorithm>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

namespace {

// The card's time on screen: when it came, and its one auto-keep. Kept by the card's
// identity; dropped (and the keep with it) when the card leaves the tree.
struct Countdown {
    double start = Clock::current().uptime();
    std::function<void()> onKeep; // the latest pass's
    MainTimer keep;
};

View actionButton(const QString& title, const Color& text, const Color& fill, std::function<void()> action)
{
    const View face = Text(title)
                          .font(Fonts::calmSubheadlineBold())
                          .foregroundStyle(text)
                          .padding(Edge::Horizontal, 12)
                          .padding(Edge::Vertical, 6)
                          .background(Shape::roundedRect(9).fill(fill));
    return Button([action] {
               if (action)
                   action();
           },
                  face)
        .buttonStyle(PressStyle{})
        .accessibilityLabel(title);
}

View bar(double share)
{
    return GeometryReader([share](const GeometryProxy& geometry) {
               return ColorView(LessonPalette::noteCountdown())
                   .frame(std::max(0.0, share) * geometry.size.width(), 2.5)
                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
           })
        .frame(std::nullopt, 2.5)
        .clipShape(Shape::unevenRoundedRect({0, 16, 16, 0}));
}

} // namespace

double KeepUndo::remaining(double elapsed)
{
    return 1.0 - std::clamp(elapsed / countdown, 0.0, 1.0);
}

View KeepUndoPlaceholder(KeepUndoSpec spec)
{
    return Lazy([spec](const LayoutContext& ctx) {
        const StateSlot<Countdown> slot(ctx);
        if (slot.fresh() && !ctx.env().isSnapshot)
            slot.quietly([slot](Countdown& c) {
                c.keep = MainTimer::once(KeepUndo::countdown, [slot] {
                    if (const Countdown* countdown = slot.get(); countdown && countdown->onKeep)
                        countdown->onKeep();
                });
            });
        slot.quietly([&spec](Countdown& c) { c.onKeep = spec.onKeep; });
        const double start = slot->start;
        const bool still = ctx.env().isSnapshot || ctx.env().motionTime.has_value();
        const View row = HStack(VAlign::Center, 20, {
            VStack(HAlign::Leading, 3, {
                Text(spec.title).font(Fonts::calmBodyMedium()).foregroundStyle(Calm::text1()).lineLimit(1),
                Text(QStringLiteral("Say another change, or keep it."))
                    .font(Fonts::calmSubheadline())
                    .foregroundStyle(Calm::text3())
                    .lineLimit(1),
            }),
            HStack(VAlign::Center, 7, {
                actionButton(QStringLiteral("Undo"), Calm::text1(), LessonPalette::noteUndo(), spec.onUndo),
                actionButton(QStringLiteral("Keep"), Calm::ink(), Calm::text1(), spec.onKeep),
            }),
        });
        const View countdownBar = still ? bar(1.0) : TimelineView(1.0 / 30, false, [start](double) {
            return bar(KeepUndo::remaining(Clock::current().uptime() - start));
        });
        return row.padding(EdgeInsets{12, 18, 12, 15})
            .background(Shape::roundedRect(16).fill(LessonPalette::noteGround()))
            .overlay(Shape::roundedRect(16).strokeBorder(design::SurfaceTokens::pillEdge, 1.25))
            .overlay(countdownBar, Alignment::bottomLeading())
            .compositingGroup()
            .shadow(LessonPalette::noteShadow(), 20, 0, 14);
    });
}

} // namespace tovik
