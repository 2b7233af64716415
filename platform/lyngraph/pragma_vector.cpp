// The pragma vector: one code byte per stream line, from the debug heap.
// It is one of the front end's exports (lynrir.h), kept here because every
// graph has one (Sgraph makes it).
//
// The size grows in steps of 12 entries, as many as a line needs; the
// block behind it grows geometrically, so that a text of one directive per
// line costs amortised constant time per line rather than a reallocation
// (and perhaps a copy of the whole vector) every 12 lines. Every vector is
// made by PragmaVectorNew, which keeps the block's capacity in the record
// behind the public fields.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

constexpr uint32_t kGrowStep = 12;
constexpr unsigned long kMostEntries = 0xFFFFFFFFul;

struct VectorRecord {
    PRAGMAVECTOR vector;  // first: the record's address is the vector's
    uint32_t capacity;    // entries the codes block has room for
};
static_assert(offsetof(VectorRecord, vector) == 0);

VectorRecord &RecordOf(PRAGMAVECTOR *v) { return *reinterpret_cast<VectorRecord *>(v); }

}  // namespace

extern "C" {

PRAGMAVECTOR *PragmaVectorNew(unsigned long size)
{
    if (size > kMostEntries)
        return nullptr;
    auto *r = static_cast<VectorRecord *>(ndbgmalloc(sizeof(VectorRecord)));
    if (!r)
        return nullptr;
    PRAGMAVECTOR *v = &r->vector;
    // An empty vector has no block until its first line (every graph gets
    // one, most never record a line).
    v->codes = size ? static_cast<uint8_t *>(ndbgmalloc(static_cast<unsigned>(size))) : nullptr;
    if (!v->codes && size != 0) {
        ndbgfree(r);
        return nullptr;
    }
    if (size)
        std::memset(v->codes, 0, size);
    v->size = static_cast<uint32_t>(size);
    r->capacity = static_cast<uint32_t>(size);
    return v;
}

void PragmaVectorDelete(PRAGMAVECTOR *v)
{
    if (!v)
        return;
    ndbgfree(v->codes);
    ndbgfree(&RecordOf(v));
}

int PragmaVectorReset(PRAGMAVECTOR *v)
{
    if (v && v->size)
        std::memset(v->codes, 0, v->size);
    return 1;
}

uint8_t PragmaVectorGetPragma(PRAGMAVECTOR *v, unsigned long line)
{
    if (!v || line >= v->size)
        return 0;
    return v->codes[line];
}

// Grows in steps of 12 until line fits. When memory runs out (or the size
// would pass 32 bits) the vector is left exactly as it was and 0 returned.
int PragmaVectorSetPragma(PRAGMAVECTOR *v, unsigned long line, char code)
{
    if (!v)
        return 0;
    if (line >= v->size) {
        VectorRecord &r = RecordOf(v);
        unsigned long steps = (line - v->size) / kGrowStep + 1;
        unsigned long newSize = v->size + steps * kGrowStep;
        if (newSize > kMostEntries)
            return 0;
        if (newSize > r.capacity) {
            unsigned long capacity = std::min(std::max(newSize, 2ul * r.capacity), kMostEntries);
            auto *grown = static_cast<uint8_t *>(ndbgrealloc(v->codes, static_cast<unsigned>(capacity)));
            if (!grown)
                return 0;
            v->codes = grown;
            r.capacity = static_cast<uint32_t>(capacity);
        }
        std::memset(v->codes + v->size, 0, newSize - v->size);
        v->size = static_cast<uint32_t>(newSize);
    }
    v->codes[line] = static_cast<uint8_t>(code);
    return 1;
}

}  // extern "C"
