#include "app/components/modal_presentation.h"

#include <QUuid>

#include "app/design/calm.h"
#include "ui/draw/shape.h"
#include "ui/time/transition.h"
#include "ui/view/lazy.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

using namespace tovik::ui;
using namespace tovik::design;

const PreferenceKey<ModalPresentations>& modalPreferenceKey()
{
    static const PreferenceKey<ModalPresentations> key({}, [](ModalPresentations& value, const ModalPresentations& next) {
        value.insert(value.end(), next.begin(), next.end());
    });
    return key;
}

View premiumModal(View content, Binding<bool> isPresented, bool dismissOnBackdrop, std::function<View()> modal)
{
    struct Presenter {
        QString id; // one for as long as the presenter keeps its place in the tree
    };
    return Lazy([content, isPresented, dismissOnBackdrop, modal](const LayoutContext& ctx) {
        const StateSlot<Presenter> presenter(ctx);
        if (presenter->id.isEmpty())
            presenter.quietly([](Presenter& p) { p.id = QUuid::createUuid().toString(QUuid::WithoutBraces); });
        const QString id = presenter->id;
        ModalPresentations raised;
        if (isPresented()) {
            const std::function<void()> dismiss = [isPresented] {
                withAnimation(Calm::present(), [isPresented] { isPresented.set(false); });
            };
            const View view = modal().environment(dismissModalKey(), DismissModalAction{dismiss});
            raised.push_back({id, view, dismiss, dismissOnBackdrop});
        }
        return preference(content, modalPreferenceKey(), raised);
    });
}

View ModalHost(const std::optional<ModalPresentation>& modal)
{
    std::vector<View> layers;
    if (modal) {
        const ModalPresentation shown = *modal;
        const std::function<void()> backdropClick = shown.dismissOnBackdrop ? shown.dismiss : [] {};
        layers = {
            ColorView(Calm::dim())
                .contentShape(Shape::rect())
                .onTapGesture(backdropClick)
                .transition(Transition::opacity())
                .accessibilityHidden(true)
                .id(QStringLiteral("backdrop")),
            // The content keeps its place when one presentation gives way to another;
            // inside, its state belongs to the presentation. It is a modal to the keyboard and
            // the screen reader: Tab stays inside it and the window under it leaves the tree.
            shown.view.id(shown.id)
                .accessibilityElement(AccessibilityChildren::Contain)
                .accessibilityAddTraits(Trait::Modal)
                .transition(Transition::scale(0.97).combined(Transition::opacity()))
                .zIndex(1)
                .id(QStringLiteral("content")),
        };
    }
    View stack = ZStack(Alignment::center(), std::move(layers)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    if (modal)
        stack = stack.keyboardShortcut({Qt::Key_Escape, {}}, modal->dismiss);
    return stack.animation(Calm::present(), modal ? modal->id : QString());
}

View modalHost(View root)
{
    return overlayPreferenceValue<ModalPresentations>(root, modalPreferenceKey(), [](const ModalPresentations& raised, const GeometryProxy&) {
        return ModalHost(raised.empty() ? std::nullopt : std::optional<ModalPresentation>(raised.back()));
    });
}

} // namespace tovik::components
