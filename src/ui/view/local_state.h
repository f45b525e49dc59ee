#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "ui/view/lazy.h"

namespace tovik::ui {

// A view built during layout like Lazy(), whose identity is the scope of local changes:
// changes announced with invalidateLocal() never change its size, so a host lays out only
// this view again, in the frame it has, and compares only what it draws (a hover over one
// card of a big page touches that card alone). Where that can't hold (its size would change,
// a view above it reads what it passes up), the host lays out the whole root as usual.
View LocalScope(std::function<View(const LayoutContext&)> build);

// Asks for the local scope of that identity to be laid out and drawn again.
void invalidateLocal(Runtime& runtime, const QString& scope);

// A view with private state kept by identity (as WithState) whose changes only change how it
// draws, never its size (a hover highlight, a tip shown in the host's pop-up panel): writing
// the binding lays out and draws again only this view.
template <typename T>
View WithLocalState(T initial, std::function<View(Binding<T>)> body)
{
    return LocalScope([initial, body = std::move(body)](const LayoutContext& ctx) {
        Runtime* rt = &ctx.runtime();
        const QString scope = ctx.identity();
        const QString id = scope + QStringLiteral("#state");
        rt->state<T>(id, initial);
        Binding<T> binding{[rt, id, initial] { return rt->state<T>(id, initial); },
                           [rt, scope, id, initial](const T& v) {
                               T& slot = rt->state<T>(id, initial);
                               if constexpr (requires { slot == v; }) {
                                   if (slot == v)
                                       return;
                               }
                               slot = v;
                               invalidateLocal(*rt, scope);
                           }};
        return body(binding);
    });
}

// What hosts use.

// While invalidateLocal() tells the runtime's invalidation handler, the scope it is for.
std::optional<QString> invalidatingScope(const Runtime& runtime);

// Whether an identity (of a view, or a key made from one: "<id>#state") lies in a scope.
bool inScope(const QString& id, const QString& scope);

// While one lives, the runtime's passes lay out the views of these scopes only: what lies
// outside them (state, animations, views seen) is kept as the last pass left it.
class LocalPass {
public:
    LocalPass(const Runtime& runtime, std::vector<QString> scopes);
    ~LocalPass();
    LocalPass(const LocalPass&) = delete;
    LocalPass& operator=(const LocalPass&) = delete;

    // The scopes of the local pass running on this runtime, or none.
    static const std::vector<QString>* scopesOf(const Runtime& runtime);
    static bool covers(const std::vector<QString>& scopes, const QString& id);

private:
    const Runtime* m_runtime;
    std::vector<QString> m_scopes;
};

bool isLocalScope(const Node& node);
// Places a local scope again, inside a local pass: `fresh` holds the node, frame, environment,
// identity and proposal of its last placing and no children. Says whether its content kept
// the size it had (when not, the placing is not to be used).
bool placeLocalScope(Placed& fresh, Runtime& runtime);

} // namespace tovik::ui
