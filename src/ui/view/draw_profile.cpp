#include "ui/view/draw_profile.h"

#include <atomic>
#include <ctime>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "ui/view/node.h"

namespace tovik::ui::draw_profile {

namespace {

std::atomic<bool> g_on{false};
std::mutex g_mutex;
Tally g_tally;
// The time the children of the node being drawn took, on this thread.
thread_local double t_children = 0;

double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string kindOf(const Placed& node)
{
    const char* mangled = typeid(*node.node).name();
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    if (const auto colons = name.rfind("::"); colons != std::string::npos)
        name.erase(0, colons + 2);
    const QRectF& f = node.frame;
    return name + ' ' + std::to_string(qRound(f.width())) + 'x' + std::to_string(qRound(f.height())) + " at " +
           std::to_string(qRound(f.x())) + ',' + std::to_string(qRound(f.y()));
}

} // namespace

void start()
{
    const std::lock_guard lock(g_mutex);
    g_tally.clear();
    g_on = true;
}

Tally stop()
{
    g_on = false;
    const std::lock_guard lock(g_mutex);
    return std::move(g_tally);
}

bool on()
{
    return g_on.load(std::memory_order_relaxed);
}

void drawTimed(DrawContext& dc, const Placed& node)
{
    const double outer = t_children;
    t_children = 0;
    const double begun = threadMs();
    node.node->draw(dc, node);
    const double spent = threadMs() - begun;
    {
        const std::lock_guard lock(g_mutex);
        g_tally[kindOf(node)] += spent - t_children;
    }
    t_children = outer + spent;
}

} // namespace tovik::ui::draw_profile
