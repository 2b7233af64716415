// The node array's memory: one range of address space reserved up front and
// committed as the graph grows. The records stay where they are, so growth
// copies nothing, and every page is a fresh one that the system clears
// once, when it is first touched.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "graph_store.h"

namespace lyngraph {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Address space only: nothing is committed, let alone touched, until the
// graph needs it. A system that grants less gets a smaller range, and a
// graph that outgrows it moves once to a range twice the size.
constexpr size_t kReserveBytes = size_t{1} << 36;
constexpr size_t kFirstCommit = 64 * 1024;  // small graphs stay on small pages

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A range of at least `bytes` (rounded to huge pages) that starts on a huge
// page, inaccessible until committed; null when the system refuses.
char *ReserveRange(size_t bytes, size_t &reserved)
{
    bytes = RoundUp(bytes, kHugePage);
    void *p = mmap(nullptr, bytes + kHugePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<uintptr_t>(p);
    uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start)
        munmap(p, aligned - start);
    uintptr_t end = start + bytes + kHugePage;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void *>(aligned + bytes), end - (aligned + bytes));
    // Committed parts that cover whole huge pages get them at first touch:
    // a large graph then takes one fault per 2 MB instead of 512.
    madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
    reserved = bytes;
    return reinterpret_cast<char *>(aligned);
}

}  // namespace

NodeSpace::~NodeSpace()
{
    if (base_)
        munmap(base_, reserved_);
}

bool NodeSpace::Reserve(size_t n)
{
    if (n <= capacity_)
        return true;
    if (n > SIZE_MAX / sizeof(SNODE))
        return false;
    const size_t need = RoundUp(n * sizeof(SNODE), PageSize());
    if (need > reserved_ && !Relocate(need))
        return false;
    // Commit ahead, doubling: committed address space costs nothing until
    // it is touched, and fewer steps mean fewer calls. Past the first huge
    // page, whole ones: a huge page is used only where the committed range
    // covers it when it is first touched.
    size_t target = std::max({need, 2 * committed_, kFirstCommit});
    target = std::min(reserved_, RoundUp(target, target >= kHugePage ? kHugePage : PageSize()));
    if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0) {
        target = need;
        if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0)
            return false;
    }
    committed_ = target;
    capacity_ = committed_ / sizeof(SNODE);
    return true;
}

bool NodeSpace::Relocate(size_t need)
{
    size_t reserved = 0;
    char *base = nullptr;
    for (size_t bytes = std::max(kReserveBytes, 2 * reserved_);; bytes /= 2) {
        bytes = std::max(bytes, need);
        base = ReserveRange(bytes, reserved);
        if (base || bytes == need)
            break;
    }
    if (!base)
        return false;
    // Only a graph that outgrew a range the system cut short moves.
    size_t used = RoundUp(size_ * sizeof(SNODE), PageSize());
    if (used && mprotect(base, used, PROT_READ | PROT_WRITE) != 0) {
        munmap(base, reserved);
        return false;
    }
    if (size_)
        std::memcpy(base, base_, size_ * sizeof(SNODE));
    if (base_)
        munmap(base_, reserved_);
    base_ = base;
    reserved_ = reserved;
    committed_ = used;
    capacity_ = committed_ / sizeof(SNODE);
    return true;
}

void NodeSpace::TakeFrom(NodeSpace &other)
{
    if (&other == this)
        return;
    if (base_)
        munmap(base_, reserved_);
    base_ = other.base_;
    reserved_ = other.reserved_;
    committed_ = other.committed_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.base_ = nullptr;
    other.reserved_ = other.committed_ = other.capacity_ = other.size_ = 0;
}

}  // namespace lyngraph
