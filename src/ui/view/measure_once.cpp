#include "ui/view/measure_once.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>
#include <unordered_set>
#include <utility>

#include "ui/render/per_thread.h"
#include "ui/view/node.h"
#include "ui/view/runtime.h"
#include "ui/render/fast_paths.h"

namespace tovik::ui::measure_once {

namespace {

// A kept size. Layout runs on caches the frame's painting has just swept, so what is read
// while looking must be small: the table holds only a fingerprint and the place of the entry,
// and the entries lie in the order they were kept (those of this pass, still warm).
struct Entry {
    const Node* node = nullptr;
    const Environment* env = nullptr;
    int axis = -1;
    std::optional<double> width;
    std::optional<double> height;
    QSizeF size;
};

// Equal proposals give equal hashes (0 and -0 alike).
std::uint64_t bitsOf(const std::optional<double>& v, std::uint64_t none)
{
    if (!v)
        return none;
    return *v == 0 ? 0 : std::bit_cast<std::uint64_t>(*v);
}

std::uint64_t hashOf(const Node* node, const Environment* env, int axis, const std::optional<double>& w,
                     const std::optional<double>& h)
{
    std::uint64_t x = std::uint64_t(reinterpret_cast<uintptr_t>(node)) * 0x9e3779b97f4a7c15ULL;
    const auto mix = [&x](std::uint64_t v) {
        x = (x ^ v) * 0xff51afd7ed558ccdULL;
        x ^= x >> 32;
    };
    mix(std::uint64_t(reinterpret_cast<uintptr_t>(env)));
    mix(std::uint64_t(axis + 1));
    mix(bitsOf(w, 0x7ff4000000000001ULL));
    mix(bitsOf(h, 0x7ff4000000000002ULL));
    return x ^ (x >> 29);
}

// An open table of slots emptied at the end of a pass: a pass keeps a few thousand sizes,
// and allocating for each cost as much as the measuring it saved. A slot is the entry's
// place plus one in its low bits (zero: empty) and the hash's top bits above them.
constexpr size_t kSlots = 1 << 13;
constexpr size_t kMostKept = kSlots / 2;
constexpr std::uint32_t kPlaceBits = 16;
static_assert(kMostKept < (1u << kPlaceBits));
// After this many questions, fewer than one in kRarelyFound found stops the looking.
constexpr size_t kTrial = 2048;
constexpr size_t kRarelyFound = 8;

std::uint32_t fingerprintOf(std::uint64_t hash)
{
    return std::uint32_t(hash >> (64 - (32 - kPlaceBits))) << kPlaceBits;
}

struct Measurements {
    const Runtime* runtime = nullptr;
    int pass = -1;
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(kSlots);
    std::vector<Entry> entries;
    // Held so that no address kept can come back for another node or environment.
    std::vector<std::shared_ptr<const Node>> nodes;
    std::vector<std::shared_ptr<const Environment>> envs;
    std::unordered_set<const Node*> plainBodies;
    // A pass that finds little asked again (a long list measured row by row) stops looking.
    size_t asked = 0;
    size_t found = 0;
    bool off = false;

    Measurements() { entries.reserve(kMostKept); }

    void clear()
    {
        asked = found = 0;
        off = false;
        if (entries.empty())
            return;
        std::fill(slots.begin(), slots.end(), 0u);
        entries.clear();
        nodes.clear();
        envs.clear();
    }

    // The entry for a key, or the empty slot where it would go.
    const Entry* lookup(std::uint64_t hash, const Node* node, const Environment* env, int axis,
                        const std::optional<double>& w, const std::optional<double>& h, size_t* emptySlot) const
    {
        const std::uint32_t print = fingerprintOf(hash);
        for (size_t i = hash & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            const std::uint32_t slot = slots[i];
            if (slot == 0) {
                if (emptySlot)
                    *emptySlot = i;
                return nullptr;
            }
            if ((slot & ~((1u << kPlaceBits) - 1)) != print)
                continue;
            const Entry& e = entries[(slot & ((1u << kPlaceBits) - 1)) - 1];
            if (e.node == node && e.env == env && e.axis == axis && e.width == w && e.height == h)
                return &e;
        }
    }
};

// Kept nodes may hold fonts (see perThread).
Measurements& measurements()
{
    return perThread<Measurements>();
}

thread_local unsigned t_identityReads = 0;
thread_local Ticket t_underWay;

constexpr size_t kLimit = 1 << 16;

bool enabled()
{
    return fastPathOn(FastPath::measureOnce);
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
    if (!m.entries.empty()) {
        const std::uint64_t hash = hashOf(node, env, a, proposal.width, proposal.height);
        if (const Entry* e = m.lookup(hash, node, env, a, proposal.width, proposal.height, nullptr)) {
            ++m.found;
            return &e->size;
        }
    }
    ticket = {node, env, a, proposal.width, proposal.height, t_identityReads, m.entries.size() < kMostKept};
    return nullptr;
}

void keep(const Ticket& ticket, const View& child, const LayoutContext& ctx, const QSizeF& size)
{
    Measurements& m = measurements();
    const Runtime& rt = ctx.runtime();
    // Not when it read an identity, nor when a pass of another runtime inside it forgot
    // what this one kept, nor past half the table.
    if (t_identityReads != ticket.reads || m.runtime != &rt || m.pass != rt.pass() || m.entries.size() >= kMostKept)
        return;
    const std::uint64_t hash = hashOf(ticket.node, ticket.env, ticket.axis, ticket.width, ticket.height);
    size_t at = 0;
    if (m.lookup(hash, ticket.node, ticket.env, ticket.axis, ticket.width, ticket.height, &at))
        return; // kept by a measurement inside this one
    m.entries.push_back({ticket.node, ticket.env, ticket.axis, ticket.width, ticket.height, size});
    m.slots[at] = fingerprintOf(hash) | std::uint32_t(m.entries.size());
    m.nodes.push_back(child.nodePtr());
    if (m.envs.empty() || m.envs.back() != ctx.envPtr())
        m.envs.push_back(ctx.envPtr());
}

Ticket exchangeUnderWay(const Ticket& ticket)
{
    return std::exchange(t_underWay, ticket);
}

bool handOn(const Node* from, const LayoutContext& fromCtx, const Node* child, const LayoutContext& childCtx,
            const ProposedSize& proposal)
{
    Ticket& t = t_underWay;
    const std::optional<Axis> axis = fromCtx.stackAxis();
    if (!t.node || t.node != from || t.reads != t_identityReads || t.env != fromCtx.envPtr().get() ||
        t.axis != (axis ? int(*axis) : -1) || t.width != proposal.width || t.height != proposal.height)
        return false;
    const std::optional<Axis> childAxis = childCtx.stackAxis();
    t.node = child;
    t.env = childCtx.envPtr().get();
    t.axis = childAxis ? int(*childAxis) : -1;
    return true;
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
