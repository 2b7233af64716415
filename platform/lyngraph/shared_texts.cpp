// Shared texts: one pool copy per distinct text of a graph. A file of a
// million lines names the same few thousand variables and functions, and
// writes the same strings and numbers, over and over; a copy per
// occurrence would be a tenth of its graph.
//
// Open addressing with linear probing on a hash of the whole text, read by
// words (lyngraph_pool.h, which finds names already there inline); the
// table grows at three quarters full.
#include <cstring>

#include "graph_store.h"

namespace lyngraph {

namespace {

// What the inline lookup reads while no graph is current: free slots.
NameSlot noSlots[2];
const NameTable kNoTexts{noSlots, 1, 63};

constexpr size_t kFirstSlots = 1024;

// A copy of the n bytes at text with a NUL after them, in arena (null when
// it is out of room).
char *CopyWithNul(Arena &arena, const char *text, size_t n)
{
    char *copy = static_cast<char *>(arena.Allocate(n + 1));
    if (copy) {
        std::memcpy(copy, text, n);
        copy[n] = '\0';
    }
    return copy;
}

// Up to 8 bytes of p as a number, zero-padded, without reading past p + n.
inline uint64_t Tail(const char *p, size_t n)
{
    uint64_t w = 0;
    unsigned shift = 0;
    if (n & 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        w = v;
        p += 4;
        shift = 32;
    }
    if (n & 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        w |= uint64_t{v} << shift;
        p += 2;
        shift += 16;
    }
    if (n & 1)
        w |= uint64_t{static_cast<unsigned char>(*p)} << shift;
    return w;
}

}  // namespace

const NameTable *currentSharedTexts = &kNoTexts;

void NoCurrentSharedTexts() { currentSharedTexts = &kNoTexts; }

SharedTexts::SharedTexts() : table_{noSlots, 1, 63} {}

char *SharedTexts::Name(Arena &arena, const char *text, size_t n)
{
    if (n > UINT32_MAX)
        return nullptr;
    uint64_t h = n;
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        h = SharedTextStep(h, NameWord(text + i));
    if (i < n || n == 0)
        h = SharedTextStep(h, Tail(text + i, n - i));
    const uint64_t key = SharedTextKey(h, n);
    for (size_t at = SharedTextSlot(key, table_); table_.slots[at].text; at = (at + 1) & table_.mask) {
        const NameSlot &s = table_.slots[at];
        if (s.key == key && std::memcmp(s.text, text, n) == 0)
            return const_cast<char *>(s.text);
    }
    char *copy = CopyWithNul(arena, text, n);
    if (!copy)
        return nullptr;
    if (4 * (used_ + 1) > 3 * slots_.size())
        Grow();
    size_t at = SharedTextSlot(key, table_);
    while (table_.slots[at].text)
        at = (at + 1) & table_.mask;
    table_.slots[at] = NameSlot{copy, key};
    ++used_;
    return copy;
}

void SharedTexts::Grow()
{
    std::vector<NameSlot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), NameSlot{});
    unsigned bits = 0;
    while ((size_t{1} << bits) < slots_.size())
        ++bits;
    table_ = NameTable{slots_.data(), slots_.size() - 1, 64 - bits};
    for (const NameSlot &s : old) {
        if (!s.text)
            continue;
        size_t i = SharedTextSlot(s.key, table_);
        while (table_.slots[i].text)
            i = (i + 1) & table_.mask;
        table_.slots[i] = s;
    }
}

}  // namespace lyngraph

char *MPShared(const char *text, unsigned long n)
{
    if (_sgraph *g = SgraphCurrent())
        return g->store->sharedTexts.Name(g->store->arena, text, n);
    // No graph: a copy of its own in the process-wide arena.
    return lyngraph::CopyWithNul(lyngraph::ProcessArena(), text, n);
}
