#pragma once

#include <memory>

#include "ui/view/environment.h"

namespace tovik::ui {

class LayoutContext;
class Runtime;

// What an environment modifier made from its parent's environment, remembered so that
// repeated layout calls get the same object (the caches below are keyed by it), but not
// owned by the node: an environment may carry views (a button style drawing a face kept
// in its closure), and a node inside such a view holding the environment it is laid out
// under would keep its own tree alive. The made environment belongs to the placed tree
// that uses it, and to the pass that made it until that tree holds it.
class DerivedEnvironment {
public:
    // The environment made last under this parent, if the tree or the pass still holds it.
    std::shared_ptr<const Environment> find(const std::shared_ptr<const Environment>& parent) const;
    // Remembers one made under the context's environment and holds it until the pass ends.
    void keep(const LayoutContext& ctx, const std::shared_ptr<const Environment>& made) const;

private:
    mutable std::weak_ptr<const Environment> m_parent;
    mutable std::weak_ptr<const Environment> m_result;
};

// Whether a weak reference names this very environment. The reference keeps the shared
// count alive, so an address it compares cannot come back for another environment.
inline bool sameEnvironment(const std::weak_ptr<const Environment>& kept, const std::shared_ptr<const Environment>& env)
{
    return !kept.owner_before(env) && !env.owner_before(kept);
}

namespace derived_environment {
// The runtime's pass begins or ends: what its passes held goes.
void release(const Runtime& runtime);
} // namespace derived_environment

} // namespace tovik::ui
