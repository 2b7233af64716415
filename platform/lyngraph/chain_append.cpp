// Appending to next and left chains in amortised constant time.
//
// The tail table knows the last tail of each chain being built, by its head.
// An entry is trusted while its generation is the graph's: since then no
// link call replaced a nonzero link, so the chain from the head still
// reaches the known tail (it may have grown past it, which the walk forward
// from the tail picks up). A head without a valid entry is walked from the
// head. Every walk stops after `count` steps, so a cyclic chain is refused
// instead of followed forever.
#include "graph_store.h"

using lyngraph::TailTable;
using lyngraph::Valid;

namespace {

// The two kinds of chain: the link followed and the table of tails.
struct NextChain {
    static uint32_t &Link(SNODE &n) { return n.next; }
    static TailTable &Tails(SgraphStore &s) { return s.nextTails; }
};
struct LeftChain {
    static uint32_t &Link(SNODE &n) { return n.left; }
    static TailTable &Tails(SgraphStore &s) { return s.leftTails; }
};

// The node whose link is 0 at the end of the chain from head, or 0 when the
// chain is cyclic or runs into an index that is no node. known: the head's
// entry, if it has one.
template <typename C>
inline uint32_t TailOf(_sgraph *g, uint32_t head, const TailTable::Entry *known)
{
    SgraphStore &s = *g->store;
    uint32_t at = head;
    if (known && known->generation == s.generation && Valid(g, known->tail))
        at = known->tail;
    uint32_t following = C::Link(g->nodes[at]);
    if (following == 0)
        return at;
    for (uintptr_t steps = 0;; ++steps) {
        if (!Valid(g, following) || steps >= g->count)
            return 0;
        at = following;
        ++s.chainSteps;
        following = C::Link(g->nodes[at]);
        if (following == 0)
            return at;
    }
}

template <typename C>
bool Append(_sgraph *g, uintptr_t n, uintptr_t x)
{
    if (!Valid(g, n) || !Valid(g, x) || n == x)
        return false;
    uint32_t head = static_cast<uint32_t>(n), item = static_cast<uint32_t>(x);
    SgraphStore &s = *g->store;
    TailTable &tails = C::Tails(s);
    TailTable::Entry *known = tails.Find(head);
    uint32_t end = TailOf<C>(g, head, known);
    const TailTable::Entry *itemEntry = end ? tails.Find(item) : nullptr;
    uint32_t newEnd = end ? TailOf<C>(g, item, itemEntry) : 0;
    // Equal ends: x already leads to n's tail, so the link would close a cycle.
    if (!end || !newEnd || newEnd == end)
        return false;
    C::Link(g->nodes[end]) = item;  // was 0: extends chains, entries stay valid
    const auto count = static_cast<uint32_t>(g->count);
    if (known)
        *known = TailTable::Entry{head, newEnd, s.generation, count};
    else
        tails.Insert(head, newEnd, s.generation, count);
    // x's chain is now the end of n's: only n's entry is needed.
    if (itemEntry)
        tails.Erase(item);
    return true;
}

}  // namespace

uintptr_t SgraphChainSteps(const _sgraph *g) { return g && g->store ? g->store->chainSteps : 0; }

uintptr_t SgraphChainsBeingBuilt(const _sgraph *g)
{
    return g && g->store ? g->store->nextTails.Size() + g->store->leftTails.Size() : 0;
}

void SnodeAppendNext(_sgraph *g, uintptr_t n, uintptr_t x) { Append<NextChain>(g, n, x); }

int SnodeAppendLeft(_sgraph *g, uintptr_t n, uintptr_t x) { return Append<LeftChain>(g, n, x) ? 1 : 0; }

uint32_t SnodeNextTail(_sgraph *g, uintptr_t n)
{
    if (!Valid(g, n))
        return 0;
    uint32_t head = static_cast<uint32_t>(n);
    return TailOf<NextChain>(g, head, g->store->nextTails.Find(head));
}

void SnodeChainsDone(_sgraph *g, uintptr_t n)
{
    if (Valid(g, n))
        lyngraph::ChainsFinishedAt(g, static_cast<uint32_t>(n));
}
