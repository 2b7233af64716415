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

const NameTable *currentSharedTexts = nullptr;

namespace {

constexpr size_t kFirstSlots = 1024;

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

// The name's words after the first, zero-padded.
std::vector<uint64_t> &RestOf(const char *text, size_t n, std::vector<uint64_t> &rest)
{
    rest.clear();
    for (size_t i = 8; i < n; i += 8)
        rest.push_back(i + 8 <= n ? NameWord(text + i) : Tail(text + i, n - i));
    return rest;
}

}  // namespace

char *SharedTexts::Name(Arena &arena, const char *text, size_t n)
{
    if (n > UINT32_MAX)
        return nullptr;
    const uint64_t head = n >= 8 ? NameWord(text) : Tail(text, n);
    RestOf(text, n, rest_);
    const uint32_t hash = NameHashOfWords(n, head, rest_.data(), rest_.size());
    if (used_ != 0) {
        for (size_t at = hash & table_.mask; table_.slots[at].text; at = (at + 1) & table_.mask) {
            const NameSlot &s = table_.slots[at];
            if (s.hash == hash && s.length == n && std::memcmp(s.text, text, n) == 0)
                return const_cast<char *>(s.text);
        }
    }
    char *copy = static_cast<char *>(arena.Allocate(n + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    if (4 * (used_ + 1) > 3 * slots_.size())
        Grow();
    size_t at = hash & table_.mask;
    while (table_.slots[at].text)
        at = (at + 1) & table_.mask;
    table_.slots[at] = NameSlot{copy, hash, static_cast<uint32_t>(n)};
    ++used_;
    return copy;
}

void SharedTexts::Grow()
{
    std::vector<NameSlot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? kFirstSlots : 2 * old.size(), NameSlot{});
    table_ = NameTable{slots_.data(), slots_.size() - 1};
    for (const NameSlot &s : old) {
        if (!s.text)
            continue;
        size_t i = s.hash & table_.mask;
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
    char *copy = static_cast<char *>(lyngraph::ProcessArena().Allocate(n + 1));
    if (copy) {
        std::memcpy(copy, text, n);
        copy[n] = '\0';
    }
    return copy;
}
