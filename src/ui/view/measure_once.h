#pragma once

#include <QSizeF>
#include <optional>

namespace tovik::ui {

class LayoutContext;
class Node;
class Runtime;
struct Environment;
class View;
struct ProposedSize;

// Within one layout pass a subtree is measured once per proposal: stacks ask their
// children for their smallest, largest and offered sizes, and nested stacks would
// otherwise measure the leaves below them many times over. Only a measurement that read
// no identity is kept (what the subtree shows then cannot depend on where it stands);
// it is keyed by the node, the environment object, the stack axis and the proposal, and
// forgotten when the pass ends. A pass that finds few of its questions asked before stops
// looking. With its fast path off (render/fast_paths.h) it measures every time.
namespace measure_once {

// What a measurement is kept under, with the reads counted when it began.
struct Ticket {
    const Node* node = nullptr;
    const Environment* env = nullptr;
    int axis = -1; // none outside a stack
    std::optional<double> width;
    std::optional<double> height;
    unsigned reads = 0;
    bool keep = false;
};
// The size kept for the child in this context (null if none; the ticket is then filled in).
const QSizeF* find(const View& child, const LayoutContext& ctx, const ProposedSize& proposal, Ticket& ticket);
void keep(const Ticket& ticket, const View& child, const LayoutContext& ctx, const QSizeF& size);

// The measurement under way on this thread that is to be kept (none: node null). A node that
// passes its own proposal on to its one child (a modifier) hands it on to the child: the
// child is then measured without being looked up or kept apart, as it is asked only through
// that node, whose own size is kept.
Ticket exchangeUnderWay(const Ticket& ticket);
// Whether `from`, measured in fromCtx at the proposal, is the measurement under way with no
// identity read since it began; if so the child measured in childCtx takes its place.
bool handOn(const Node* from, const LayoutContext& fromCtx, const Node* child, const LayoutContext& childCtx,
            const ProposedSize& proposal);

template <class Measure>
QSizeF size(const View& child, const LayoutContext& ctx, const ProposedSize& proposal, Measure&& measure)
{
    Ticket ticket;
    if (const QSizeF* kept = find(child, ctx, proposal, ticket))
        return *kept;
    if (!ticket.keep)
        return measure();
    const Ticket outer = exchangeUnderWay(ticket);
    const QSizeF s = measure();
    exchangeUnderWay(outer);
    keep(ticket, child, ctx, s);
    return s;
}

// Counts the identities read, so that a measurement can tell whether it read one.
void noteIdentityRead();
unsigned identityReads();
// Takes back reads made only to find something kept by identity (not to decide content).
void restoreIdentityReads(unsigned reads);

// Bodies built by identity: one whose building read no identity is the same wherever it
// stands; asking again for any other counts as a read.
void noteBuiltBody(const Node* body, bool readIdentity);
bool isPlainBody(const Node* body);

// The runtime's pass begins or ends: what was measured in it is forgotten.
void forget(const Runtime& runtime);

} // namespace measure_once

} // namespace tovik::ui
