// The debug heap: malloc with a size header, so live blocks and bytes can be
// counted (leak checks in tests), and an injectable failure for tests of the
// out-of-memory paths.
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "lynerr.h"

namespace {

struct alignas(std::max_align_t) BlockHeader {
    size_t size;
};

struct HeapStats {
    long liveBlocks = 0;
    long liveBytes = 0;
    long allocations = 0;  // successful ndbgmalloc and ndbgrealloc calls
    long failAfter = -1;  // successful allocations left before one fails
};

HeapStats heap;

bool InjectedFailure()
{
    if (heap.failAfter < 0)
        return false;
    if (heap.failAfter == 0) {
        heap.failAfter = -1;
        return true;
    }
    --heap.failAfter;
    return false;
}

BlockHeader *HeaderOf(void *block) { return static_cast<BlockHeader *>(block) - 1; }

}  // namespace

void *ndbgmalloc(unsigned int size)
{
    if (InjectedFailure())
        return nullptr;
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
    if (!h)
        return nullptr;
    h->size = size;
    ++heap.liveBlocks;
    heap.liveBytes += size;
    ++heap.allocations;
    return h + 1;
}

void *ndbgrealloc(void *block, unsigned int size)
{
    if (!block)
        return ndbgmalloc(size);
    if (InjectedFailure())
        return nullptr;
    BlockHeader *old = HeaderOf(block);
    size_t oldSize = old->size;
    auto *h = static_cast<BlockHeader *>(std::realloc(old, sizeof(BlockHeader) + size));
    if (!h)
        return nullptr;  // the old block stays valid and counted
    h->size = size;
    heap.liveBytes += static_cast<long>(size) - static_cast<long>(oldSize);
    ++heap.allocations;
    return h + 1;
}

void ndbgfree(void *block)
{
    if (!block)
        return;
    BlockHeader *h = HeaderOf(block);
    --heap.liveBlocks;
    heap.liveBytes -= static_cast<long>(h->size);
    std::free(h);
}

namespace lynerr {

long HeapLiveBlocks() { return heap.liveBlocks; }
long HeapLiveBytes() { return heap.liveBytes; }
long HeapAllocations() { return heap.allocations; }
void HeapFailAfter(long n) { heap.failAfter = n; }

}  // namespace lynerr
