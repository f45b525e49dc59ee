#pragma once

#include <memory>

#include "ui/view/node.h"

namespace tovik::components {

// A token that lives as long as the view at this place in the tree (and its host):
// delayed work holds it weakly and does nothing once the view is gone.
inline std::weak_ptr<int> viewLife(const ui::LayoutContext& ctx)
{
    auto& token = ctx.runtime().state<std::shared_ptr<int>>(ctx.identity() + QStringLiteral("#life"), nullptr);
    if (!token)
        token = std::make_shared<int>(0);
    return token;
}

} // namespace tovik::components
