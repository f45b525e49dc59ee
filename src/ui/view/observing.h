#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ui/view/local_state.h"
#include "ui/view/state_slot.h"

namespace tovik::ui {

// A subtree over a model of its own (a page over its page model). The model's signal builds
// and lays out this view alone again, in the frame it has, and repaints only what it changed:
// the rest of the window is neither built nor laid out. Where its size would change, a view
// above reads what it passes up, or something moves elsewhere, the host lays out the whole
// root instead. Several views may observe one model (a page and its toolbar); each is laid out
// again. The connection lasts as long as the view is in the tree.
//
//     Observing(&pageModel, &PageModel::changed, [&pageModel] { return PageView(pageModel); })
template <typename Model, typename Signal>
View Observing(Model* model, Signal signal, std::function<View()> build)
{
    return LocalScope([model, signal, build = std::move(build)](const LayoutContext& ctx) {
        struct Watch {
            std::shared_ptr<QObject> guard; // its end ends the connection
            const QObject* model = nullptr;
        };
        const StateSlot<Watch> watch(ctx);
        if (watch->model != model) {
            auto guard = std::make_shared<QObject>();
            // A change made inside withAnimation() takes a whole pass, which runs under its curve.
            QObject::connect(model, signal, guard.get(), [rt = &ctx.runtime(), scope = ctx.identity()] {
                if (ambientAnimation())
                    rt->invalidate();
                else
                    invalidateLocal(*rt, scope);
            });
            watch.quietly([&](Watch& w) { w = {std::move(guard), model}; });
        }
        return build();
    });
}

} // namespace tovik::ui
