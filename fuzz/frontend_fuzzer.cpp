// FrontEnd on arbitrary bytes. The first byte chooses the run's settings
// (fuzz_support.h), the rest is the source text. Besides the sanitizers'
// findings, a run must give back every debug-heap block when its graph is
// deleted, and leave nothing behind in the component model.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "lyngen.h"
#include "lynerr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const long heapBefore = lynerr::HeapLiveBlocks();
    _sgraph *g = fuzzing::Compile(data + 1, size - 1, data[0]);
    if (!g)
        fuzzing::Fail("FrontEnd gave no graph");
    SgraphDelete(g);
    if (lynerr::HeapLiveBlocks() != heapBefore)
        fuzzing::Fail("debug-heap blocks still out after the graph was deleted");
    lyngen::Reset();  // the exports of one program, not of every input
    fuzzing::ExpectNothingLeftBehind();
    return 0;
}
