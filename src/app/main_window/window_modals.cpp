#include "app/main_window/window_modals.h"

#include "app/design/calm.h"
#include "app/design/modal_card.h"
#include "ui/layout/preferences.h"

#include <vector>

namespace tovik {

using namespace tovik::ui;

namespace {

const PreferenceKey<std::vector<RaisedModal>>& raisedKey()
{
    static const PreferenceKey<std::vector<RaisedModal>> key(
        {}, [](std::vector<RaisedModal>& all, const std::vector<RaisedModal>& next) {
            all.insert(all.end(), next.begin(), next.end());
        });
    return key;
}

View layer(const RaisedModal& modal)
{
    const std::function<void()> dismiss = modal.dismiss ? modal.dismiss : [] {};
    // The backdrop takes every click, so nothing under the modal can be reached.
    const bool closes = modal.dismissOnBackdrop;
    const View backdrop = ColorView(design::Calm::dim()).onTapGesture([closes, dismiss] {
        if (closes)
            dismiss();
    });
    return ZStack(Alignment::center(),
                  {
                      backdrop,
                      modal.card.environment(design::dismissModalKey(), design::DismissModalAction{dismiss}).zIndex(1),
                  })
        .keyboardShortcut({Qt::Key_Escape, {}}, dismiss)
        .accessibilityAddTraits(Trait::Modal)
        .id(QStringLiteral("modal-") + modal.id);
}

} // namespace

View raiseModal(const View& content, std::optional<RaisedModal> modal)
{
    // The same wrapper whether or not a modal is up, so that the content keeps its identity
    // (and its state) when one opens. The content's own modals are collected before this
    // one: the host shows the last.
    std::vector<RaisedModal> raised;
    if (modal)
        raised.push_back(std::move(*modal));
    return preference(content, raisedKey(), std::move(raised));
}

View hostRaisedModals(const View& root)
{
    return overlayPreferenceValue<std::vector<RaisedModal>>(
        root, raisedKey(), [](const std::vector<RaisedModal>& raised, const GeometryProxy&) {
            return raised.empty() ? EmptyView() : layer(raised.back());
        });
}

} // namespace tovik
