// Appending to next and left chains in amortised constant time.
//
// Each node caches the last known tail of the next chain and of the left
// chain that start at it. A cache entry is trusted while its generation is
// the graph's: since then no link call replaced a nonzero link, so the chain
// from the node still reaches the cached tail (it may have grown past it,
// which the walk forward from the tail picks up). A stale entry falls back
// to a walk from the node. Every walk stops after `count` steps, so a cyclic
// chain is refused instead of followed forever.
#include "graph_store.h"

using lyngraph::ChainTails;
using lyngraph::Valid;

namespace {

struct Chain {
    uint32_t SNODE::*link;
    uint32_t ChainTails::*tail;
    uint32_t ChainTails::*generation;
};

constexpr Chain kNextChain{&SNODE::next, &ChainTails::next, &ChainTails::nextGeneration};
constexpr Chain kLeftChain{&SNODE::left, &ChainTails::left, &ChainTails::leftGeneration};

void Remember(SgraphStore &s, uint32_t head, uint32_t tail, const Chain &c)
{
    s.tails[head].*c.tail = tail;
    s.tails[head].*c.generation = s.generation;
}

// The node whose link is 0 at the end of the chain from head, or 0 when the
// chain is cyclic or runs into an index that is no node.
uint32_t TailOf(_sgraph *g, uint32_t head, const Chain &c)
{
    SgraphStore &s = *g->store;
    const ChainTails &cached = s.tails[head];
    uint32_t at = head;
    if (cached.*c.generation == s.generation && Valid(g, cached.*c.tail))
        at = cached.*c.tail;
    for (uintptr_t steps = 0;; ++steps) {
        uint32_t following = g->nodes[at].*c.link;
        if (following == 0)
            break;
        if (!Valid(g, following) || steps >= g->count)
            return 0;
        at = following;
        ++s.chainSteps;
    }
    Remember(s, head, at, c);
    return at;
}

bool Append(_sgraph *g, uintptr_t n, uintptr_t x, const Chain &c)
{
    if (!Valid(g, n) || !Valid(g, x) || n == x)
        return false;
    uint32_t head = static_cast<uint32_t>(n), item = static_cast<uint32_t>(x);
    uint32_t end = TailOf(g, head, c);
    uint32_t newEnd = end ? TailOf(g, item, c) : 0;
    // Equal ends: x already leads to n's tail, so the link would close a cycle.
    if (!end || !newEnd || newEnd == end)
        return false;
    g->nodes[end].*c.link = item;  // was 0: extends chains, caches stay valid
    SgraphStore &s = *g->store;
    Remember(s, head, newEnd, c);
    Remember(s, end, newEnd, c);
    return true;
}

}  // namespace

uintptr_t SgraphChainSteps(const _sgraph *g) { return g && g->store ? g->store->chainSteps : 0; }

void SnodeAppendNext(_sgraph *g, uintptr_t n, uintptr_t x) { Append(g, n, x, kNextChain); }

int SnodeAppendLeft(_sgraph *g, uintptr_t n, uintptr_t x) { return Append(g, n, x, kLeftChain) ? 1 : 0; }
