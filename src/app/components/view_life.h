#pragma once

#include <memory>

#include "core/concurrency/life.h"
#include "ui/view/node.h"
#include "ui/view/state_slot.h"

namespace tovik::components {

// A token that lives as long as the view at this place in the tree (and its host):
// delayed work holds it weakly and does nothing once the view is gone.
inline LifeToken viewLife(const ui::LayoutContext& ctx)
{
    struct Held {
        Life life;
    };
    return ui::StateSlot<Held>(ctx)->life;
}

} // namespace tovik::components
