// The common cases of MPAlloc and MPShared inline: room left in the chunk
// that the current graph's arena is filling, and a text the current graph
// has already. The scanner pools every identifier and literal, so the
// out-of-line calls are worth avoiding there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The table of shared texts of the current graph (null when there is
// none): open addressing with linear probing on NameHashOfWords.
struct NameSlot {
    const char *text;  // null: a free slot
    uint32_t hash;
    uint32_t length;
};
struct NameTable {
    NameSlot *slots = nullptr;
    size_t mask = 0;  // slots - 1; 0 while there are none
};
extern const NameTable *currentSharedTexts;

inline uint64_t NameMix(uint64_t h, uint64_t w)
{
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Of a name's 8-byte words, zero-padded: the first (head), the hash of all.
inline uint32_t NameHashOfWords(size_t n, uint64_t head, const uint64_t *rest, size_t restWords)
{
    uint64_t h = NameMix(n, head);
    for (size_t i = 0; i < restWords; ++i)
        h = NameMix(h, rest[i]);
    return static_cast<uint32_t>(h >> 32);
}

inline uint64_t NameWord(const char *p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The low n bytes of w (all of them for n of 8 or more).
inline constexpr uint64_t kNameByteMask[9] = {0,
                                              0xFF,
                                              0xFFFF,
                                              0xFFFFFF,
                                              0xFFFFFFFF,
                                              0xFFFFFFFFFF,
                                              0xFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFFFF};
inline uint64_t NameBytes(uint64_t w, size_t n) { return w & kNameByteMask[n < 8 ? n : 8]; }

}  // namespace lyngraph

// MPShared for text that may be read 16 bytes from its start, past its end
// (a scanner's buffer): a text the current graph has already is found
// here; the first of its kind is made by MPShared.
[[gnu::always_inline]] inline char *MPSharedReadable16(const char *text, unsigned long n)
{
    using namespace lyngraph;
    const NameTable *t = currentSharedTexts;
    if (t && t->mask && n - 1 < 16) {
        const uint64_t head = NameBytes(NameWord(text), n);
        const uint64_t second = n > 8 ? NameBytes(NameWord(text + 8), n - 8) : 0;
        const uint32_t hash = NameHashOfWords(n, head, &second, n > 8 ? 1 : 0);
        for (size_t i = hash & t->mask; t->slots[i].text; i = (i + 1) & t->mask) {
            const NameSlot &s = t->slots[i];
            // A copy and its NUL fill whole 8-byte words of the pool.
            if (s.hash == hash && s.length == n && NameBytes(NameWord(s.text), n) == head &&
                (n <= 8 || NameBytes(NameWord(s.text + 8), n - 8) == second))
                return const_cast<char *>(s.text);
        }
    }
    return MPShared(text, n);
}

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
