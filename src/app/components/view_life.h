#pragma once

#include <memory>

#include "core/concurrency/life.h"
#include "ui/view/node.h"

namespace tovik::components {

// A token that lives as long as the view at this place in the tree (and its host):
// delayed work holds it weakly and does nothing once the view is gone.
inline LifeToken viewLife(const ui::LayoutContext& ctx)
{
    auto& life = ctx.runtime().state<std::shared_ptr<Life>>(ctx.identity() + QStringLiteral("#life"), nullptr);
    if (!life)
        life = std::make_shared<Life>();
    return *life;
}

} // namespace tovik::components
