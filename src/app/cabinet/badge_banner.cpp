#include "app/cabinet/badge_banner.h"

#include "app/design/buttons.h"
#include "app/design/type_scale.h"
#include "app/design/surfaces.h"
#include "app/design/svg_icon.h"
#include "app/design/theme.h"
#include "app/design/typography.h"
#include "app/seal_art/seal_view.h"
#include "ui/draw/shape.h"
#include "ui/interact/controls.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

#include <QVariant>
#include <cmath>

namespace tovik {

using namespace tovik::ui;
using namespace tovik::design;

QString BadgeBanner::title(const QList<BadgeState>& states)
{
    if (states.isEmpty())
        return {};
    const Badge& first = states.first().badge;
    return (first.secret() ? QStringLiteral("A secret seal: ") : QStringLiteral("A new seal: ")) + first.title + QLatin1Char('.');
}

QString BadgeBanner::line(const QList<BadgeState>& states)
{
    if (states.isEmpty())
        return {};
    const QString& note = states.first().badge.note;
    if (states.size() == 1)
        return note + QStringLiteral(" It's in your collection.");
    return note + QStringLiteral(" And ") + QString::number(states.size() - 1) + QStringLiteral(" more in your collection.");
}

BadgeBanner::Stamp BadgeBanner::stamp(double pressed)
{
    // From 1.7 times the size, turned -14 degrees and unseen, to rest.
    return {1.7 + (1 - 1.7) * pressed, -0.24434609527920614 * (1 - pressed), std::clamp(pressed, 0.0, 1.0)};
}

namespace {

// The plain cross of the banners: no style of its own, the whole square clickable.
View cross(const QString& label, std::function<void()> action)
{
    return Button(std::move(action), CalmIcon(SVGIcon::close(), 11, 1.6)
                                         .foregroundStyle(Theme::muted())
                                         .frame(26, 26)
                                         .contentShape(Shape::rect()))
        .accessibilityLabel(label);
}

QStringList idsOf(const QList<BadgeState>& states)
{
    QStringList ids;
    for (const BadgeState& s : states)
        ids.append(s.id());
    return ids;
}

} // namespace

View BadgeBanner::body() const
{
    if (states.isEmpty())
        return EmptyView();
    const BadgeBanner banner = *this;
    return Lazy([banner](const LayoutContext& ctx) {
        const bool snapshot = ctx.env().isSnapshot;
        return WithState<bool>(false, [banner, snapshot](Binding<bool> pressed) {
            const View seal = AnimatedValue(pressed() || snapshot ? 1.0 : 0.0, [banner](double shown) {
                const Stamp s = stamp(shown);
                return seal_art::SealView::of(banner.states.first(), 46)
                    .body()
                    .scaleEffect(s.scale)
                    .rotationEffect(s.angle)
                    .opacity(s.opacity);
            });
            const View words = VStack(HAlign::Leading, 2,
                                      {Text(headlineText(title(banner.states), TypeScale::bannerHeadline)).foregroundStyle(Theme::ink()),
                                       Text(line(banner.states)).font(Fonts::calmFootnote()).foregroundStyle(Theme::muted())});
            const View row = HStack(VAlign::Center, 16,
                                    {seal, words, Spacer(),
                                     SoftButton(QStringLiteral("See your seals"), std::nullopt, Theme::ink(), banner.onSeals),
                                     cross(QStringLiteral("Dismiss seal"), banner.onDismiss)})
                                 .padding(EdgeInsets{14, 18, 14, 18});
            return CardSurface{12}
                .body(row)
                .onAppear([banner, pressed = animated(pressed, Animation::spring(0.42, 0.62).delay(0.25))] {
                    pressed.set(true);
                    if (banner.onShown)
                        banner.onShown(banner.states);
                })
                .onChange(QVariant(idsOf(banner.states)), [banner](const QVariant&) {
                    if (banner.onShown)
                        banner.onShown(banner.states);
                });
        });
    });
}

} // namespace tovik
