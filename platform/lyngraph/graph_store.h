// The private side of a graph: node storage, chain-tail tables, arena and
// name pool, and the helpers the library's files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kind_rows.h"
#include "lyngraph.h"
#include "lyngraph_pool.h"

namespace lyngraph {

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

// One pool copy per distinct text (shared_texts.cpp): MPShared.
class SharedTexts {
public:
    SharedTexts();
    // The graph's copy of text[0..n) and a NUL, made in arena the first time.
    char *Name(Arena &arena, const char *text, size_t n);
    // What MPSharedReadable16 reads while the graph is current.
    const NameTable *Table() const { return &table_; }

private:
    void Grow();

    std::vector<NameSlot> slots_;
    NameTable table_;
    size_t used_ = 0;
};
// Points the inline lookup at an empty table: no graph is current.
void NoCurrentSharedTexts();

// The node array: records in one range of address space that is reserved
// once, committed as it grows and filled with pages a step ahead of use
// (node_space.cpp), so that growth neither moves nor copies them.
class NodeSpace {
public:
    NodeSpace() = default;
    NodeSpace(const NodeSpace &) = delete;
    NodeSpace &operator=(const NodeSpace &) = delete;
    ~NodeSpace();

    SNODE *data() { return reinterpret_cast<SNODE *>(base_); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }  // records with pages in place
    SNODE &operator[](size_t i) { return data()[i]; }

    // Room for n records; false when memory runs out (nothing changes).
    bool Reserve(size_t n);
    // Takes over other's range (this one's is released); other becomes empty.
    void TakeFrom(NodeSpace &other);
    void Clear() { size_ = 0; }

    // One more record at the end, its content left to the caller; the
    // caller has made sure there is room (size() < capacity()).
    SNODE &AppendUninitialised() { return data()[size_++]; }

private:
    bool Relocate(size_t needBytes);

    char *base_ = nullptr;
    size_t reserved_ = 0;   // bytes of address space
    size_t committed_ = 0;  // bytes from base_ that may be touched
    size_t populated_ = 0;  // bytes from base_ whose pages are in place
    size_t capacity_ = 0;
    size_t size_ = 0;
};

// The last known tails of the chains being built, by the chain's head
// (chain_tails.cpp). An entry counts only while its generation is the
// graph's: the generation moves on whenever a link call replaces a nonzero
// link, which may cut a chain. A finished chain keeps no entry: the entry
// goes when the head is appended to another chain or linked under a node.
// Chains finished some other way (the head put in a loop record, say, or
// linked under its node before the chain was complete) are forgotten when
// the table fills up: it drops the entries that no append has used since
// the graph was half its size. A chain without an entry is walked from its
// head, once, since the append gives it an entry again; and as a chain is
// dropped only after the graph doubled, those walks together cost no more
// than twice what building the graph did.
class TailTable {
public:
    struct Entry {
        uint32_t head;  // 0: a free slot
        uint32_t tail;
        uint32_t generation;
        uint32_t lastUse;  // the graph's node count at the last append
    };

    // The entry of head, or null. It stays where it is until the next
    // Insert or Erase.
    Entry *Find(uint32_t head)
    {
        if (!Listed(head))
            return nullptr;
        for (size_t i = Home(head);; i = (i + 1) & mask_) {
            Entry &e = slots_[i];
            if (e.head == head)
                return &e;
            if (e.head == 0)
                return nullptr;
        }
    }
    // A new entry for head, which has none, after an append when the graph
    // had `count` nodes.
    void Insert(uint32_t head, uint32_t tail, uint32_t generation, uint32_t count);
    void Erase(uint32_t head)
    {
        if (Listed(head))
            EraseSlotOf(head);
    }
    bool MayHave(uint32_t head) const { return Listed(head); }
    void Clear();
    size_t Size() const { return used_; }

private:
    size_t Home(uint32_t head) const { return (head * 0x9E3779B1u) & mask_; }
    // Whether head may have an entry: a count of the entries whose heads
    // fall in each of 64K buckets by their low bits. Most nodes linked or
    // appended head no chain, and this answers for them without a probe. A
    // full count stays full (it then only costs a probe now and then).
    static constexpr uint32_t kBuckets = 1u << 16;
    bool Listed(uint32_t head) const { return used_ != 0 && listed_[head & (kBuckets - 1)] != 0; }
    void List(uint32_t head)
    {
        uint8_t &n = listed_[head & (kBuckets - 1)];
        if (n != UINT8_MAX)
            ++n;
    }
    void Unlist(uint32_t head)
    {
        uint8_t &n = listed_[head & (kBuckets - 1)];
        if (n != UINT8_MAX)
            --n;
    }
    void EraseSlotOf(uint32_t head);
    // Rehashes into `slots` slots, keeping the entries used after idleBefore.
    void Rebuild(size_t slots, uint32_t idleBefore);

    std::vector<Entry> slots_;
    std::unique_ptr<uint8_t[]> listed_;  // kBuckets counts, once there are entries
    size_t mask_ = 0;
    size_t used_ = 0;
};

}  // namespace lyngraph

struct SgraphStore {
    lyngraph::NodeSpace nodes;               // nodes[0] unused
    lyngraph::TailTable nextTails;           // chains being built, by head
    lyngraph::TailTable leftTails;
    uint32_t generation = 1;
    uintptr_t chainSteps = 0;                // links followed by tail searches
    lyngraph::Arena arena;
    lyngraph::NamePool names{arena};
    lyngraph::SharedTexts sharedTexts;       // MPShared's copies, in the arena
    std::vector<uint32_t> marks;             // scratch visit stamps, parallel to nodes
    uint32_t markStamp = 0;
};

namespace lyngraph {

// The arena and name pool of the current graph, else the process-wide ones.
Arena &ProcessArena();
Arena &CurrentArena();
NamePool &CurrentNames();
NamePool &ProcessNames();

// The kind table (kind_table.cpp); its data classes by kind alone, for the
// node-making path, are in kind_rows.h.
extern const std::array<SKindInfo, 256> kindTable;

// The growing side of NewNode: room for one more node, with the graph's
// words updated; false when memory runs out.
bool MakeRoomForNode(_sgraph *g);

// The node after the last, the array having room for it (see NewNode):
// cleared whole, then its fields set (fewer stores than a bit field in an
// initializer takes).
inline uint32_t PushNode(_sgraph *g, unsigned kind, int32_t line, int32_t streamLine, uintptr_t data)
{
    SgraphStore &s = *g->store;
    size_t index = s.nodes.size();
    SNODE &node = s.nodes.AppendUninitialised();
    const auto k = static_cast<uint8_t>(kind);
    std::memset(&node, 0, sizeof node);
    node.data = data;
    node.dataClass = dataClassOfKind[k];
    node.line = line;
    node.streamLine = streamLine;
    node.kind = k;
    g->count = index + 1;
    return static_cast<uint32_t>(index);
}

// NewNode when the node array is full: it grows first (node_store.cpp).
uint32_t NewNodeAfterGrowing(_sgraph *g, unsigned kind, int32_t line, int32_t streamLine, uintptr_t data);

// A new node of the given kind at the given position, its data word set
// and every other field zero; 0 when the graph cannot grow. The data class
// comes from the kind table. Growing is a call of its own, so that the
// common path keeps nothing across a call.
inline uint32_t NewNode(_sgraph *g, unsigned kind, int32_t line, int32_t streamLine, uintptr_t data = 0)
{
    if (!g)
        return 0;
    const SgraphStore &s = *g->store;
    if (s.nodes.size() == s.nodes.capacity())
        return NewNodeAfterGrowing(g, kind, line, streamLine, data);
    return PushNode(g, kind, line, streamLine, data);
}

// Note that a link call replaced a nonzero link: all tail caches go stale.
void ChainsChanged(_sgraph *g);

// Note that n was linked under a node: the chains that start at it are no
// longer being built, so their tail entries go. Most nodes head no chain,
// which the counts tell without a probe.
void DropTailEntries(SgraphStore &s, uint32_t n);
inline void ChainsFinishedAt(_sgraph *g, uint32_t n)
{
    SgraphStore &s = *g->store;
    if (s.nextTails.MayHave(n) || s.leftTails.MayHave(n))
        DropTailEntries(s, n);
}

// A fresh stamp for the scratch marks, with the marks sized to the graph.
uint32_t NewMarkStamp(_sgraph *g);

inline bool Valid(const _sgraph *g, uintptr_t n) { return g && SgraphValid(g, n); }

}  // namespace lyngraph
