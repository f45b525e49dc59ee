#include "app/design/modal_actions.h"

#include <QPointer>

#include "app/design/calm.h"
#include "ui/host/view_host.h"

namespace tovik::design {

using namespace tovik::ui;

const EnvironmentKey<DismissModalAction>& dismissModalKey()
{
    static const EnvironmentKey<DismissModalAction> key;
    return key;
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
