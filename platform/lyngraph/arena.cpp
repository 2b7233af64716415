// The graph arena: a chunked bump allocator behind MPAlloc, plus the
// process-wide arena used while no graph is current.
#include <cstdlib>
#include <cstring>

#include "graph_store.h"

namespace lyngraph {
namespace {

// Requests above this size get a block of their own, so that one big text
// does not waste the rest of a chunk.
constexpr size_t kBigRequest = Arena::kChunkSize / 4;
constexpr size_t kHeader = (sizeof(void *) * 2 + Arena::kAlign - 1) & ~(Arena::kAlign - 1);

// MPReserve (lyngraph_pool.h) rounds to 8 and takes a request that fits
// the room as fitting once rounded.
static_assert(Arena::kAlign == 8 && Arena::kChunkSize % Arena::kAlign == 0);

size_t AlignUp(size_t n) { return (n + Arena::kAlign - 1) & ~(Arena::kAlign - 1); }

}  // namespace

Arena::~Arena()
{
    while (blocks_) {
        Block *previous = blocks_->previous;
        std::free(blocks_);
        blocks_ = previous;
    }
}

void *Arena::Allocate(size_t n)
{
    if (n == 0)
        n = 1;
    if (n > SIZE_MAX - kHeader - kAlign)
        return nullptr;
    size_t need = AlignUp(n);
    if (range_.cursor && static_cast<size_t>(range_.limit - range_.cursor) >= need) {
        void *p = range_.cursor;
        range_.cursor += need;
        return p;
    }
    bool big = need > kBigRequest;
    size_t size = big ? need : kChunkSize;
    auto *block = static_cast<Block *>(std::malloc(kHeader + size));
    if (!block)
        return nullptr;
    block->size = size;
    char *data = reinterpret_cast<char *>(block) + kHeader;
    if (big && blocks_) {
        // Keep bump-allocating from the current chunk.
        block->previous = blocks_->previous;
        blocks_->previous = block;
        return data;
    }
    block->previous = blocks_;
    blocks_ = block;
    if (big)
        return data;  // first block of the arena: no chunk in use yet
    range_.cursor = data + need;
    range_.limit = data + size;
    return data;
}

char *Arena::Copy(const char *p, size_t n)
{
    auto *copy = static_cast<char *>(Allocate(n));
    if (!copy)
        return nullptr;
    if (p)
        std::memcpy(copy, p, n);
    else
        std::memset(copy, 0, n == 0 ? 1 : n);
    return copy;
}

Arena &ProcessArena()
{
    static Arena arena;
    return arena;
}

Arena &CurrentArena()
{
    _sgraph *g = SgraphCurrent();
    return g ? g->store->arena : ProcessArena();
}

}  // namespace lyngraph

lyngraph::PoolWindow lyngraph::poolWindow;

// Points the inline path of MPReserve at the arena it served.
char *MPAlloc(const char *p, unsigned long n)
{
    _sgraph *g = SgraphCurrent();
    lyngraph::Arena &arena = g ? g->store->arena : lyngraph::ProcessArena();
    lyngraph::poolWindow = g ? lyngraph::PoolWindow{g->serial, &arena.Range()} : lyngraph::PoolWindow{};
    return arena.Copy(p, n);
}
