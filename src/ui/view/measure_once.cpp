#include "ui/view/measure_once.h"

#include <QByteArray>
#include <memory>
#include <vector>
#include <unordered_set>

#include "ui/view/node.h"
#include "ui/view/runtime.h"

namespace tovik::ui::measure_once {

namespace {

struct Slot {
    const Node* node = nullptr;
    const Environment* env = nullptr;
    int axis = -1;
    std::optional<double> width;
    std::optional<double> height;
    QSizeF size;
    unsigned generation = 0; // empty unless the table's
};

size_t hashOf(const Node* node, const Environment* env, int axis, const std::optional<double>& w,
              const std::optional<double>& h)
{
    size_t x = size_t(reinterpret_cast<uintptr_t>(node)) * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&x](size_t v) { x = (x ^ v) * 0xff51afd7ed558ccdULL; };
    mix(size_t(reinterpret_cast<uintptr_t>(env)));
    mix(size_t(axis + 1));
    mix(w ? std::hash<double>()(*w) : 1);
    mix(h ? std::hash<double>()(*h) : 2);
    return x ^ (x >> 29);
}

// An open table emptied by moving to the next generation: a pass keeps a few thousand
// sizes, and allocating for each cost as much as the measuring it saved.
constexpr size_t kSlots = 1 << 13;
constexpr size_t kMostKept = kSlots / 2;
// After this many questions, fewer than one in kRarelyFound found stops the looking.
constexpr size_t kTrial = 2048;
constexpr size_t kRarelyFound = 8;

struct Measurements {
    const Runtime* runtime = nullptr;
    int pass = -1;
    std::vector<Slot> slots = std::vector<Slot>(kSlots);
    unsigned generation = 1;
    size_t kept = 0;
    // Held so that no address kept can come back for another node or environment.
    std::vector<std::shared_ptr<const Node>> nodes;
    std::vector<std::shared_ptr<const Environment>> envs;
    std::unordered_set<const Node*> plainBodies;
    // A pass that finds little asked again (a long list measured row by row) stops looking.
    size_t asked = 0;
    size_t found = 0;
    bool off = false;

    void clear()
    {
        asked = found = 0;
        off = false;
        if (kept == 0)
            return;
        ++generation;
        kept = 0;
        nodes.clear();
        envs.clear();
    }
};

// Never destroyed: kept nodes may hold fonts, which must not outlive the application object.
Measurements& measurements()
{
    thread_local auto* m = new Measurements;
    return *m;
}

thread_local unsigned t_identityReads = 0;

constexpr size_t kLimit = 1 << 16;

bool enabled()
{
    static const bool on = qgetenv("TOVIK_MEASURE_ONCE") != "0";
    return on;
}

} // namespace

const QSizeF* find(const View& child, const LayoutContext& ctx, const ProposedSize& proposal, Ticket& ticket)
{
    if (!enabled())
        return nullptr;
    Measurements& m = measurements();
    const Runtime& rt = ctx.runtime();
    if (m.runtime != &rt || m.pass != rt.pass()) {
        m.clear();
        m.runtime = &rt;
        m.pass = rt.pass();
    }
    if (m.off)
        return nullptr;
    if (++m.asked == kTrial && m.found * kRarelyFound < m.asked) {
        m.off = true;
        return nullptr;
    }
    const std::optional<Axis> axis = ctx.stackAxis();
    const Node* node = &child.node();
    const Environment* env = ctx.envPtr().get();
    const int a = axis ? int(*axis) : -1;
    if (m.kept > 0) {
        for (size_t i = hashOf(node, env, a, proposal.width, proposal.height) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            const Slot& s = m.slots[i];
            if (s.generation != m.generation)
                break;
            if (s.node == node && s.env == env && s.axis == a && s.width == proposal.width && s.height == proposal.height) {
                ++m.found;
                return &s.size;
            }
        }
    }
    ticket = {node, env, a, proposal.width, proposal.height, t_identityReads, m.kept < kMostKept};
    return nullptr;
}

void keep(const Ticket& ticket, const View& child, const LayoutContext& ctx, const QSizeF& size)
{
    Measurements& m = measurements();
    const Runtime& rt = ctx.runtime();
    // Not when it read an identity, nor when a pass of another runtime inside it forgot
    // what this one kept, nor past half the table.
    if (t_identityReads != ticket.reads || m.runtime != &rt || m.pass != rt.pass() || m.kept >= kMostKept)
        return;
    size_t i = hashOf(ticket.node, ticket.env, ticket.axis, ticket.width, ticket.height) & (kSlots - 1);
    while (m.slots[i].generation == m.generation) {
        const Slot& s = m.slots[i];
        if (s.node == ticket.node && s.env == ticket.env && s.axis == ticket.axis && s.width == ticket.width &&
            s.height == ticket.height)
            return; // kept by a measurement inside this one
        i = (i + 1) & (kSlots - 1);
    }
    m.slots[i] = {ticket.node, ticket.env, ticket.axis, ticket.width, ticket.height, size, m.generation};
    ++m.kept;
    m.nodes.push_back(child.nodePtr());
    if (m.envs.empty() || m.envs.back() != ctx.envPtr())
        m.envs.push_back(ctx.envPtr());
}

void noteIdentityRead()
{
    ++t_identityReads;
}

unsigned identityReads()
{
    return t_identityReads;
}

void restoreIdentityReads(unsigned reads)
{
    t_identityReads = reads;
}

void noteBuiltBody(const Node* body, bool readIdentity)
{
    // Every body is noted when built, after it was made: an address noted for a body since
    // freed is set right before the new one at that address can be asked for again.
    auto& bodies = measurements().plainBodies;
    if (readIdentity)
        bodies.erase(body);
    else if (bodies.size() < kLimit)
        bodies.insert(body);
}

bool isPlainBody(const Node* body)
{
    return measurements().plainBodies.contains(body);
}

void forget(const Runtime& runtime)
{
    Measurements& m = measurements();
    if (m.runtime == &runtime) {
        m.clear();
        m.runtime = nullptr;
        m.pass = -1;
    }
    // Forgetting a plain body only makes asking for it count as a read.
    m.plainBodies.clear();
}

} // namespace tovik::ui::measure_once
