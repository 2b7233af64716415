// Link setters. Replacing a nonzero next or left link may cut a chain that
// a tail entry describes, so it moves the graph's generation on; filling a
// link that was 0 only extends chains and keeps every entry valid. A node
// linked under another is done as the head of a chain being built.
#include "graph_store.h"

using lyngraph::Valid;

namespace {

// A nonzero link replaced: every tail entry goes stale first. A call of
// its own, made last, so that the common way keeps nothing across a call.
[[gnu::noinline]] void ReplaceChainLink(_sgraph *g, uint32_t &link, uintptr_t to)
{
    lyngraph::ChainsChanged(g);
    link = static_cast<uint32_t>(to);
    if (to)
        lyngraph::ChainsFinishedAt(g, link);
}

inline void SetChainLink(_sgraph *g, uint32_t &link, uintptr_t to)
{
    if (to != 0 && !Valid(g, to))
        return;
    if (link != 0 && link != to)
        return ReplaceChainLink(g, link, to);
    link = static_cast<uint32_t>(to);
    if (to)
        lyngraph::ChainsFinishedAt(g, link);
}

void SetRightLink(_sgraph *g, uint32_t &link, uintptr_t to)
{
    if (to != 0 && !Valid(g, to))
        return;
    link = static_cast<uint32_t>(to);
    if (to)
        lyngraph::ChainsFinishedAt(g, link);
}

}  // namespace

void SnodeSetLeft(_sgraph *g, uintptr_t n, uintptr_t left)
{
    if (Valid(g, n))
        SetChainLink(g, g->nodes[n].left, left);
}

void SnodeSetRight(_sgraph *g, uintptr_t n, uintptr_t right)
{
    if (Valid(g, n))
        SetRightLink(g, g->nodes[n].right, right);
}

void SnodeSetNext(_sgraph *g, uintptr_t n, uintptr_t next)
{
    if (Valid(g, n))
        SetChainLink(g, g->nodes[n].next, next);
}

void SnodeSetLeftRight(_sgraph *g, uintptr_t n, uintptr_t left, uintptr_t right)
{
    if (!Valid(g, n))
        return;
    SetChainLink(g, g->nodes[n].left, left);
    SetRightLink(g, g->nodes[n].right, right);
}
