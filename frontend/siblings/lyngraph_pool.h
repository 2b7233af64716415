// The common case of MPAlloc inline: room left in the chunk that the
// current graph's arena is filling. The scanner copies every identifier and
// literal into the pool, so the out-of-line call is worth avoiding there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lyngraph.h"

namespace lyngraph {

// The free room of an arena's chunk in use: from cursor up to limit, both
// 8-byte aligned.
struct PoolRange {
    char *cursor = nullptr;
    char *limit = nullptr;
};

// The arena the last MPAlloc served, when it was a graph's: the graph's
// serial (its own for the process's life, where a deleted graph's address
// may come back for a new one; 0 for none) and the arena's range.
struct PoolWindow {
    uintptr_t serial = 0;
    PoolRange *range = nullptr;
};
extern PoolWindow poolWindow;

}  // namespace lyngraph

// n bytes (n at least 1) of the current graph's pool, aligned to 8 bytes,
// their contents undefined; freed with the graph, as MPAlloc's are.
inline char *MPReserve(unsigned long n)
{
    const _sgraph *g = SgraphCurrent();
    const lyngraph::PoolWindow &w = lyngraph::poolWindow;
    if (g && g->serial == w.serial) {
        lyngraph::PoolRange &r = *w.range;
        // The room is a multiple of 8, so n fits exactly when n rounded up does.
        if (n - 1 < static_cast<unsigned long>(r.limit - r.cursor)) {
            char *p = r.cursor;
            r.cursor += (n + 7) & ~7ul;
            return p;
        }
    }
    return MPAlloc(nullptr, n);
}
