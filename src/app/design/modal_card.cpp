#include "app/design/modal_card.h"

#include <QPointer>

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/host/view_host.h"
#include "ui/text/text_view.h"
#include "ui/view/lazy.h"

namespace tovik::design {

using namespace tovik::ui;

const EnvironmentKey<DismissModalAction>& dismissModalKey()
{
    static const EnvironmentKey<DismissModalAction> key;
    return key;
}

namespace {

View modalButton(const ModalAction& a, bool primarySlot, const DismissModalAction& dismiss)
{
    const CalmButtonStyle style = a.style.value_or(primarySlot ? CalmButtonStyle::Primary : CalmButtonStyle::Secondary);
    return CalmButton(a.title, std::nullopt, style, a.enabled, false, [a, dismiss] {
        if (a.action)
            a.action();
        if (a.closes)
            dismiss();
    });
}

// What Return does on a card: the primary button, as a click would.
std::function<void()> primaryPress(const std::optional<ModalAction>& primary, const DismissModalAction& dismiss)
{
    if (!primary || !primary->enabled)
        return [] {};
    return [a = *primary, dismiss] {
        if (a.action)
            a.action();
        if (a.closes)
            dismiss();
    };
}

} // namespace

View PremiumModal::body() const
{
    const PremiumModal card = *this;
    return EnvironmentReader([card](const Environment& env) {
        const DismissModalAction dismiss = env.get(dismissModalKey());
        const View titleRow = HStack(VAlign::Center, 16,
                                     {
                                         Text(card.title)
                                             .font(Fonts::calmTitle())
                                             .tracking(-0.56)
                                             .foregroundStyle(Calm::text1())
                                             .fixedSize(false, true)
                                             .layoutPriority(1), // the title before the spacer
                                         Spacer(0),
                                         card.showsClose ? CalmCloseButton(QStringLiteral("Close"), false, 32, [dismiss] { dismiss(); })
                                                         : EmptyView(),
                                     });
        const View heading = VStack(HAlign::Leading, 8,
                                    {
                                        titleRow,
                                        card.message ? Text(*card.message)
                                                           .font(Fonts::calmBody())
                                                           .foregroundStyle(Calm::text2())
                                                           .modifier(CalmLineHeight{1.5, 16})
                                                           .fixedSize(false, true)
                                                     : EmptyView(),
                                    });
        const View buttons = card.primary || card.secondary
                                 ? HStack(VAlign::Center, 12,
                                          {
                                              Spacer(0),
                                              card.secondary ? modalButton(*card.secondary, false, dismiss) : EmptyView(),
                                              card.primary ? modalButton(*card.primary, true, dismiss) : EmptyView(),
                                          })
                                 : EmptyView();
        const Shape shape = Shape::roundedRect(20);
        return VStack(HAlign::Leading, 24, {heading, card.content, buttons})
            .padding(32)
            .frame(card.width, std::nullopt, Alignment::leading())
            .background(shape.fill(Calm::raised()))
            .clipShape(shape)
            .overlay(shape.strokeBorder(Calm::modalEdge(), 1))
            .compositingGroup()
            .shadow(Color::black(0.5), 40, 0, 30)
            .keyboardShortcut({Qt::Key_Return, {}}, primaryPress(card.returnPresses ? card.primary : std::nullopt, dismiss))
            .keyboardShortcut({Qt::Key_Enter, Qt::KeypadModifier},
                              primaryPress(card.returnPresses ? card.primary : std::nullopt, dismiss))
            .accessibilityElement(AccessibilityChildren::Contain)
            .accessibilityLabel(card.title)
            .accessibilityAddTraits(Trait::Modal);
    });
}

PremiumModal ConfirmModal::card() const
{
    PremiumModal card;
    card.title = title;
    card.message = message;
    card.width = width;
    card.primary = ModalAction{confirm, destructive ? CalmButtonStyle::Destructive : CalmButtonStyle::Primary, true, true,
                               onConfirm};
    card.secondary = ModalAction{cancel, std::nullopt, true, true, {}};
    card.showsClose = true;
    return card;
}

View ConfirmModal::body() const
{
    return card().body();
}

void presentModal(ViewHost& host, View card, bool dismissOnBackdrop)
{
    QPointer<ViewHost> target(&host);
    const DismissModalAction dismiss{[target] {
        if (target)
            target->dismissModal();
    }};
    host.presentModal({card.environment(dismissModalKey(), dismiss), Calm::dim(), dismissOnBackdrop, {}});
}

} // namespace tovik::design
