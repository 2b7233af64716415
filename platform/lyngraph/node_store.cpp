// Graph lifetime and the node array: Sgraph, SgraphDelete, the current
// graph, and the one place where nodes are added.
#include <algorithm>
#include <new>

#include "graph_store.h"

namespace {

// Graphs are few and single-threaded; the current one serves MPAlloc and
// KorPoolInsert, which take no graph argument.
struct GraphRegistry {
    _sgraph *current = nullptr;
    uintptr_t lastSerial = 0;
    // The node storage of the largest graph deleted so far, kept for the
    // next graph: a driver that compiles file after file then reuses
    // memory it has already touched instead of asking the system anew.
    lyngraph::NodeSpace spareNodes;
};

GraphRegistry &registry()
{
    static GraphRegistry r;
    return r;
}

// The node array grows in place from a reserved range, so the initial room
// asked for only decides whether the storage of an earlier graph will do.
constexpr size_t kMaxInitialNodes = size_t{1} << 20;
constexpr size_t kMinInitialNodes = 16;
constexpr uintptr_t kMaxNodes = UINT32_MAX;  // indices are 32-bit, 0 is none

void Publish(_sgraph *g)
{
    SgraphStore &s = *g->store;
    g->nodes = s.nodes.data();
    g->count = s.nodes.size();
    g->capacity = s.nodes.capacity();
}

}  // namespace

_sgraph *Sgraph(unsigned int initialNodes)
{
    // Null, not an exception, when memory runs out (nothing is kept).
    auto *g = new (std::nothrow) _sgraph{};
    if (!g)
        return nullptr;
    g->store = new (std::nothrow) SgraphStore;
    if (!g->store) {
        delete g;
        return nullptr;
    }
    size_t room = initialNodes < kMinInitialNodes ? kMinInitialNodes : initialNodes;
    if (room > kMaxInitialNodes)
        room = kMaxInitialNodes;
    GraphRegistry &spare = registry();
    if (spare.spareNodes.capacity() > room) {
        g->store->nodes.TakeFrom(spare.spareNodes);
        g->store->nodes.Clear();
    }
    if (!g->store->nodes.Reserve(1)) {
        delete g->store;
        delete g;
        return nullptr;
    }
    g->store->nodes.AppendUninitialised() = SNODE{};
    Publish(g);
    GraphRegistry &r = registry();
    if (++r.lastSerial == 0)
        r.lastSerial = 1;
    g->serial = r.lastSerial;
    g->pragmas = PragmaVectorNew(0);
    r.current = g;
    lyngraph::currentSharedTexts = g->store->sharedTexts.Table();
    return g;
}

void SgraphDelete(_sgraph *g)
{
    if (!g)
        return;
    GraphRegistry &r = registry();
    if (r.current == g) {
        r.current = nullptr;
        lyngraph::NoCurrentSharedTexts();
    }
    PragmaVectorDelete(g->pragmas);
    if (g->store->nodes.capacity() > r.spareNodes.capacity())
        r.spareNodes.TakeFrom(g->store->nodes);
    delete g->store;
    delete g;
}

_sgraph *SgraphCurrent() { return registry().current; }

namespace lyngraph {

bool MakeRoomForNode(_sgraph *g)
{
    SgraphStore &s = *g->store;
    if (s.nodes.size() >= kMaxNodes)
        return false;
    if (s.nodes.size() == s.nodes.capacity() && !s.nodes.Reserve(s.nodes.size() + 1))
        return false;
    Publish(g);
    return true;
}

uint32_t NewNodeAfterGrowing(_sgraph *g, unsigned kind, int32_t line, int32_t streamLine, uintptr_t data)
{
    return MakeRoomForNode(g) ? PushNode(g, kind, line, streamLine, data) : 0;
}

void ChainsChanged(_sgraph *g)
{
    SgraphStore &s = *g->store;
    if (++s.generation != 0)
        return;
    // The counter wrapped: forget every entry rather than trust an old one.
    s.nextTails.Clear();
    s.leftTails.Clear();
    s.generation = 1;
}

uint32_t NewMarkStamp(_sgraph *g)
{
    SgraphStore &s = *g->store;
    if (s.marks.size() < s.nodes.size())
        s.marks.resize(s.nodes.capacity(), 0);
    if (++s.markStamp == 0) {
        std::fill(s.marks.begin(), s.marks.end(), 0);
        s.markStamp = 1;
    }
    return s.markStamp;
}

}  // namespace lyngraph
