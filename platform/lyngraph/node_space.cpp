// The node array's memory: one range of address space reserved up front,
// committed as the graph grows and filled with pages a step ahead of use.
// The records stay where they are, so growth copies nothing, and every page
// is a fresh one that the system clears once.
//
// Small pages, asked for up to a megabyte at a time: that saves a fault per
// page without holding more than a megabyte unused. Huge pages would save more
// faults still, but a system that gives free memory back to its host (a
// virtual machine with free page reporting) has to fetch every fresh huge
// page from the host again, which makes the first compile after a pause
// three times slower; small pages it keeps at hand.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "graph_store.h"

namespace lyngraph {
namespace {

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems refuse it, and pages come by faults
#endif

// Address space only: nothing is committed, let alone touched, until the
// graph needs it. A system that grants less gets a smaller range, and a
// graph that outgrows it moves once to a range twice the size.
constexpr size_t kReserveBytes = size_t{1} << 36;
constexpr size_t kFirstCommit = 64 * 1024;
// Pages are asked for in steps that double from 64 KB to 1 MB.
constexpr size_t kFirstStep = 64 * 1024;
constexpr size_t kLargestStep = size_t{1} << 20;

size_t PageSize()
{
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

// A range of at least `bytes` (whole pages), inaccessible until committed;
// null when the system refuses.
char *ReserveRange(size_t bytes, size_t &reserved)
{
    bytes = RoundUp(bytes, PageSize());
    void *p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    reserved = bytes;
    return static_cast<char *>(p);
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
    if (need > committed_) {
        // Commit ahead, doubling: committed address space costs nothing
        // until it is touched, and fewer steps mean fewer calls.
        size_t target = std::min(reserved_, std::max({need, 2 * committed_, kFirstCommit}));
        if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0) {
            target = need;
            if (mprotect(base_ + committed_, target - committed_, PROT_READ | PROT_WRITE) != 0)
                return false;
        }
        committed_ = target;
    }
    // The pages of the next step in one call rather than a fault each; if
    // the system cannot, they come by faults all the same.
    const size_t step = std::clamp(populated_, kFirstStep, kLargestStep);
    size_t filled = std::min(committed_, std::max(need, populated_ + step));
    madvise(base_ + populated_, filled - populated_, MADV_POPULATE_WRITE);
    populated_ = filled;
    capacity_ = populated_ / sizeof(SNODE);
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
    committed_ = populated_ = used;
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
    populated_ = other.populated_;
    capacity_ = other.capacity_;
    size_ = other.size_;
    other.base_ = nullptr;
    other.reserved_ = other.committed_ = other.populated_ = other.capacity_ = other.size_ = 0;
}

}  // namespace lyngraph
