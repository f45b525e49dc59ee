#include "ui/view/derived_environment.h"

#include <vector>

#include "ui/render/per_thread.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui {

namespace {

// The environments made in the pass under way, held until it ends (by then the placed tree
// holds the ones it uses; those only measured go).
struct PassHolds {
    const Runtime* runtime = nullptr;
    int pass = -1;
    std::vector<std::shared_ptr<const Environment>> made;
};

PassHolds& passHolds()
{
    return perThread<PassHolds>();
}

} // namespace

std::shared_ptr<const Environment> DerivedEnvironment::find(const std::shared_ptr<const Environment>& parent) const
{
    if (!sameEnvironment(m_parent, parent))
        return nullptr;
    return m_result.lock();
}

void DerivedEnvironment::keep(const LayoutContext& ctx, const std::shared_ptr<const Environment>& made) const
{
    m_parent = ctx.envPtr();
    m_result = made;
    PassHolds& holds = passHolds();
    const Runtime& rt = ctx.runtime();
    if (holds.runtime != &rt || holds.pass != rt.pass()) {
        // A pass of another runtime inside this one's lets go of what this one held: its
        // nodes then make theirs again.
        holds.made.clear();
        holds.runtime = &rt;
        holds.pass = rt.pass();
    }
    holds.made.push_back(made);
}

namespace derived_environment {

void release(const Runtime& runtime)
{
    PassHolds& holds = passHolds();
    if (holds.runtime != &runtime)
        return;
    // Swapped out first: an environment going may take views whose nodes end other passes.
    std::vector<std::shared_ptr<const Environment>> gone;
    gone.swap(holds.made);
    holds.runtime = nullptr;
    holds.pass = -1;
}

} // namespace derived_environment

} // namespace tovik::ui
