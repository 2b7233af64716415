// The pragma vector: one code byte per stream line, from the debug heap.
#include <cstring>

#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {
constexpr uint32_t kGrowStep = 12;
}

extern "C" {

PRAGMAVECTOR *PragmaVectorNew(unsigned long size)
{
    auto *v = static_cast<PRAGMAVECTOR *>(ndbgmalloc(sizeof(PRAGMAVECTOR)));
    if (!v)
        return nullptr;
    v->codes = static_cast<uint8_t *>(ndbgmalloc(static_cast<unsigned>(size)));
    if (!v->codes && size != 0) {
        ndbgfree(v);
        return nullptr;
    }
    if (size)
        std::memset(v->codes, 0, size);
    v->size = static_cast<uint32_t>(size);
    return v;
}

void PragmaVectorDelete(PRAGMAVECTOR *v)
{
    if (!v)
        return;
    ndbgfree(v->codes);
    ndbgfree(v);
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
        unsigned long steps = (line - v->size) / kGrowStep + 1;
        unsigned long newSize = v->size + steps * kGrowStep;
        if (newSize > 0xFFFFFFFFul)
            return 0;
        auto *grown = static_cast<uint8_t *>(ndbgrealloc(v->codes, static_cast<unsigned>(newSize)));
        if (!grown)
            return 0;
        std::memset(grown + v->size, 0, newSize - v->size);
        v->codes = grown;
        v->size = static_cast<uint32_t>(newSize);
    }
    v->codes[line] = static_cast<uint8_t>(code);
    return 1;
}

}  // extern "C"
