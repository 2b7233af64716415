// The tail table: open addressing with linear probing, keyed by chain head,
// and counts by the heads' low bits that say which heads may have an entry. Erasing shifts
// the entries after a slot back instead of leaving marks, so a lookup stops
// at the first free slot.
#include <algorithm>

#include "graph_store.h"

namespace lyngraph {
namespace {

constexpr size_t kFirstSlots = 64;

}  // namespace

void TailTable::Insert(uint32_t head, uint32_t tail, uint32_t generation, uint32_t count)
{
    // At most three quarters full. A full table first drops the entries of
    // chains idle since the graph was half its size, and grows only when it
    // is still more than half full after that.
    if (4 * (used_ + 1) > 3 * slots_.size()) {
        if (slots_.empty()) {
            listed_.reset(new uint8_t[kBuckets]());
            Rebuild(kFirstSlots, 0);
        } else {
            const uint32_t idleBefore = count / 2;
            size_t kept = 0;
            for (const Entry &e : slots_)
                kept += e.head != 0 && e.lastUse >= idleBefore;
            Rebuild(16 * (kept + 1) > 9 * slots_.size() ? 2 * slots_.size() : slots_.size(), idleBefore);
        }
    }
    size_t i = Home(head);
    while (slots_[i].head != 0)
        i = (i + 1) & mask_;
    slots_[i] = Entry{head, tail, generation, count};
    ++used_;
    List(head);
}

void TailTable::EraseSlotOf(uint32_t head)
{
    size_t i = Home(head);
    while (slots_[i].head != head) {
        if (slots_[i].head == 0)
            return;
        i = (i + 1) & mask_;
    }
    // Move up each later entry of the run that may not stay behind the gap:
    // one whose home slot does not lie after the gap, up to its own slot.
    for (size_t j = (i + 1) & mask_; slots_[j].head != 0; j = (j + 1) & mask_) {
        size_t home = Home(slots_[j].head);
        bool staysBehind = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (staysBehind)
            continue;
        slots_[i] = slots_[j];
        i = j;
    }
    slots_[i].head = 0;
    --used_;
    Unlist(head);
}

void TailTable::Rebuild(size_t slots, uint32_t idleBefore)
{
    std::vector<Entry> old;
    old.swap(slots_);
    slots_.assign(slots, Entry{});
    mask_ = slots - 1;
    used_ = 0;
    for (const Entry &e : old) {
        if (e.head == 0)
            continue;
        if (e.lastUse < idleBefore) {
            Unlist(e.head);
            continue;
        }
        size_t i = Home(e.head);
        while (slots_[i].head != 0)
            i = (i + 1) & mask_;
        slots_[i] = e;
        ++used_;
    }
}

void DropTailEntries(SgraphStore &s, uint32_t n)
{
    s.nextTails.Erase(n);
    s.leftTails.Erase(n);
}

void TailTable::Clear()
{
    slots_.clear();
    listed_.reset();
    mask_ = 0;
    used_ = 0;
}

}  // namespace lyngraph
