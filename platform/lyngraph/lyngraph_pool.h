// lyngraph's public fast path: the common cases of MPAlloc and MPShared
// inline, room left in the chunk that the current graph's arena is filling
// and a text the current graph has already. The scanner pools every
// identifier and literal, so the out-of-line calls are worth avoiding
// there. The layout of the table and the arena window is the library's
// own: only lyngraph writes them.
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

// The table of shared texts of the current graph (an empty one when there
// is none): open addressing with linear probing on SharedTextHash.
struct NameSlot {
    const char *text;  // null: a free slot
    uint64_t key;      // SharedTextKey of the text
};
struct NameTable {
    NameSlot *slots;
    size_t mask;     // slots - 1 (a power of two)
    unsigned shift;  // 64 - log2(slots): a key's home slot is its top bits
};
extern const NameTable *currentSharedTexts;

inline uint64_t NameWord(const char *p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// The low n bytes of a word, by n from 0 to 8.
inline constexpr uint64_t kNameByteMask[9] = {0,
                                              0xFF,
                                              0xFFFF,
                                              0xFFFFFF,
                                              0xFFFFFFFF,
                                              0xFFFFFFFFFF,
                                              0xFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFFFF};

// A text of n bytes as 8-byte words, the last zero-padded: the hash mixes
// in one word after the other by multiplying, so its top bits depend on
// every bit of the text; the key is its top half and n, and the home slot
// the key's top bits.
constexpr uint64_t kSharedTextMultiplier = 0x9E3779B97F4A7C15ull;
inline uint64_t SharedTextStep(uint64_t h, uint64_t word) { return (h ^ word) * kSharedTextMultiplier; }
inline uint64_t SharedTextKey(uint64_t h, size_t n) { return (h & ~uint64_t{UINT32_MAX}) | n; }
inline size_t SharedTextSlot(uint64_t key, const NameTable &t) { return static_cast<size_t>(key >> t.shift); }

}  // namespace lyngraph

// The current graph's copy of a text of up to 16 bytes that it has already,
// or null (a longer text, or one it has not). The text may be read 16
// bytes from its start, past its end (a scanner's buffer).
[[gnu::always_inline]] inline char *MPSharedFoundReadable16(const char *text, unsigned long n)
{
    using namespace lyngraph;
    const NameTable &t = *currentSharedTexts;
    if (n - 1 < 16) {
        const bool two = n > 8;
        const uint64_t first = NameWord(text) & kNameByteMask[two ? 8 : n];
        const uint64_t second = two ? NameWord(text + 8) & kNameByteMask[n - 8] : 0;
        uint64_t h = SharedTextStep(n, first);
        if (two)
            h = SharedTextStep(h, second);
        const uint64_t key = SharedTextKey(h, n);
        for (size_t i = SharedTextSlot(key, t);; i = (i + 1) & t.mask) {
            const NameSlot &s = t.slots[i];
            if (!s.text)
                break;
            // A copy and its NUL fill whole 8-byte words of the pool.
            if (s.key == key && (NameWord(s.text) & kNameByteMask[two ? 8 : n]) == first &&
                (!two || (NameWord(s.text + 8) & kNameByteMask[n - 8]) == second))
                return const_cast<char *>(s.text);
        }
    }
    return nullptr;
}

// MPShared for text that may be read 16 bytes from its start: a text of up
// to 16 bytes that the current graph has already is found inline; anything
// else goes to MPShared.
[[gnu::always_inline]] inline char *MPSharedReadable16(const char *text, unsigned long n)
{
    char *copy = MPSharedFoundReadable16(text, n);
    return copy ? copy : MPShared(text, n);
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
