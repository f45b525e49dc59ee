#include "app/history_page/model_scope.h"

#include "app/history_page/history_model.h"
#include "ui/view/local_state.h"
#include "ui/view/runtime.h"
#include "ui/view/state_slot.h"

#include <memory>

namespace tovik {

using namespace tovik::ui;

namespace {

// The model's signal tied to a scope for as long as its state slot lives: the slot goes
// with the view when it leaves the tree, and with the runtime when the host goes.
struct ScopeWatch {
    const HistoryModel* model = nullptr;
    std::shared_ptr<QMetaObject::Connection> connection;
};

} // namespace

View ModelScope(HistoryModel& model, void (HistoryModel::*signal)(), std::function<View()> build)
{
    return LocalScope([&model, signal, build = std::move(build)](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const QString scope = ctx.identity();
        const StateSlot<ScopeWatch> watch(ctx);
        if (watch->model != &model || !watch->connection) {
            watch.quietly([&](ScopeWatch& w) {
                w.model = &model;
                w.connection = std::shared_ptr<QMetaObject::Connection>(
                    new QMetaObject::Connection(
                        QObject::connect(&model, signal, [rt, scope] { invalidateLocal(*rt, scope); })),
                    [](QMetaObject::Connection* c) {
                        QObject::disconnect(*c);
                        delete c;
                    });
            });
        }
        return build();
    });
}

} // namespace tovik
