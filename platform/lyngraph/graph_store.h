// The private side of a graph: node storage, chain-tail caches, arena and
// name pool, and the helpers the library's files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lyngraph.h"
#include "lyngraph_pool.h"

namespace lyngraph {

// Asks the system to back a large block with huge pages (no effect on small
// blocks or where the system offers none).
void AdviseHugePages(void *block, size_t bytes);

// Chunked bump allocator; everything is freed with the arena.
class Arena {
public:
    static constexpr size_t kAlign = 8;            // enough for REAL64 and SLOOP
    static constexpr size_t kChunkSize = 64 * 1024;

    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    ~Arena();

    // n bytes (at least one), aligned to kAlign; null when memory runs out.
    void *Allocate(size_t n);
    // A copy of n bytes of p (zero bytes for a null p).
    char *Copy(const char *p, size_t n);
    // The room left in the chunk in use, which MPReserve bumps inline.
    PoolRange &Range() { return range_; }

private:
    struct Block {
        Block *previous;
        size_t size;
    };
    Block *blocks_ = nullptr;  // newest first; big blocks go behind the chunk in use
    PoolRange range_;
};

// Keys and values in insertion order; keys live in the owner's arena.
class NamePool {
public:
    explicit NamePool(Arena &arena) : arena_(arena) {}
    void Insert(const char *key, size_t length, void *value);
    void *Find(std::string_view key) const;
    void ForEach(void (*visit)(const char *key, void *value, void *ctx), void *ctx) const;

private:
    struct Entry {
        const char *key;
        void *value;
    };
    Arena &arena_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string_view, size_t> index_;
};

// A growable array of trivially copyable records in one malloc block.
// Large blocks grow by realloc, which the C library serves by remapping
// pages rather than copying them, and ask for transparent huge pages: a
// graph of millions of nodes grows without copies and with few faults.
template <typename T>
class GrowableArray {
public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray &) = delete;
    GrowableArray &operator=(const GrowableArray &) = delete;
    ~GrowableArray() { std::free(data_); }

    T *data() { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }

    // Room for n records; false when memory runs out (nothing changes).
    bool Reserve(size_t n)
    {
        if (n <= capacity_)
            return true;
        void *grown = std::realloc(data_, n * sizeof(T));
        if (!grown)
            return false;
        data_ = static_cast<T *>(grown);
        capacity_ = n;
        AdviseHugePages(data_, n * sizeof(T));
        return true;
    }
    // Takes over other's block (this one's is freed); other becomes empty.
    void TakeFrom(GrowableArray &other)
    {
        if (&other == this)
            return;
        std::free(data_);
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }
    void Clear() { size_ = 0; }

    // One more record at the end, its content left to the caller; the
    // caller has made sure there is room (size() < capacity()).
    T &AppendUninitialised() { return data_[size_++]; }

    bool PushBack(const T &value)
    {
        if (size_ == capacity_ && !Reserve(capacity_ < 16 ? 16 : capacity_ * 2))
            return false;
        data_[size_++] = value;
        return true;
    }

private:
    T *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Last known tails of the next and left chains that start at a node. An
// entry counts only while its generation equals the graph's: the graph's
// generation moves on whenever a link call replaces a nonzero link.
struct ChainTails {
    uint32_t next;
    uint32_t nextGeneration;
    uint32_t left;
    uint32_t leftGeneration;
};

}  // namespace lyngraph

struct SgraphStore {
    lyngraph::GrowableArray<SNODE> nodes;                // nodes[0] unused
    lyngraph::GrowableArray<lyngraph::ChainTails> tails;  // parallel to nodes
    uint32_t generation = 1;                 // 0 marks an empty cache entry
    uintptr_t chainSteps = 0;                // links followed by tail searches
    lyngraph::Arena arena;
    lyngraph::NamePool names{arena};
    std::vector<uint32_t> marks;             // scratch visit stamps, parallel to nodes
    uint32_t markStamp = 0;
};

namespace lyngraph {

// The arena and name pool of the current graph, else the process-wide ones.
Arena &ProcessArena();
Arena &CurrentArena();
NamePool &CurrentNames();
NamePool &ProcessNames();

// The kind table (kind_table.cpp), for lookups on the node-making path.
extern const std::array<SKindInfo, 256> kindTable;

// The growing side of NewNode: room for one more node (and its tail
// entry), with the graph's words updated; false when memory runs out.
bool MakeRoomForNode(_sgraph *g);

// A new zeroed node of the given kind at the given position; 0 when the
// graph cannot grow. Kind and data class come from the kind table.
inline uint32_t NewNode(_sgraph *g, unsigned kind, int32_t line, int32_t streamLine)
{
    if (!g || !g->store)
        return 0;
    SgraphStore &s = *g->store;
    if ((s.nodes.size() == s.nodes.capacity() || s.tails.size() == s.tails.capacity()) && !MakeRoomForNode(g))
        return 0;
    size_t index = s.nodes.size();
    SNODE &node = s.nodes.AppendUninitialised();
    node = SNODE{};
    node.kind = static_cast<uint8_t>(kind);
    node.dataClass = kindTable[node.kind].data;
    node.line = line;
    node.streamLine = streamLine;
    if (s.tails.size() <= index)
        s.tails.AppendUninitialised() = ChainTails{};
    g->count = index + 1;
    return static_cast<uint32_t>(index);
}

// Note that a link call replaced a nonzero link: all tail caches go stale.
void ChainsChanged(_sgraph *g);

// A fresh stamp for the scratch marks, with the marks sized to the graph.
uint32_t NewMarkStamp(_sgraph *g);

inline bool Valid(const _sgraph *g, uintptr_t n) { return g && SgraphValid(g, n); }

}  // namespace lyngraph
