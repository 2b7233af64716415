// FrontEnd on arbitrary bytes. The first byte chooses the run's settings
// (fuzz_support.h), the rest is the source text. Besides the sanitizers'
// findings, a run must give back every debug-heap block when its graph is
// deleted, and leave nothing behind in the component model; and every code
// block's source text is a piece of the input from its "{" to its "}" (or
// to a NUL within).
// Option 44 stays off, so the documentation of the classes is made here,
// in memory, as the .dtl writer would make it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "component/component_state.h"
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
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);
    for (uint32_t n = 1; n < g->count; ++n) {
        if (g->nodes[n].kind != NK_CODEBLOCK || !g->nodes[n].data)
            continue;
        // A NUL of the text (in a string of the block) ends the copy there.
        const std::string_view block(reinterpret_cast<const char *>(g->nodes[n].data));
        const bool whole = !block.empty() && block.back() == '}' && input.find(block) != input.npos;
        const bool cut = !block.empty() && input.find(std::string(block) + '\0') != input.npos;
        if (block.empty() || block.front() != '{' || !(whole || cut))
            fuzzing::Fail("a code block's source is not its text", std::string(block));
    }
    // A finished class is no longer marked published: marked again for the
    // writer, every class documents its members.
    for (ComponentMember *m = TheComponentModel().finishedClasses.head; m; m = m->next) {
        auto &c = static_cast<ComponentClass &>(*m);
        DynString doc;
        const int32_t published = c.published;
        c.published = 1;
        c.EmitDocumentation(doc);
        c.published = published;
        if (doc.Length() > 0 && doc.CStr()[doc.Length() - 1] != '\n')
            fuzzing::Fail("a class's documentation does not end its last line");
    }
    SgraphDelete(g);
    if (lynerr::HeapLiveBlocks() != heapBefore)
        fuzzing::Fail("debug-heap blocks still out after the graph was deleted");
    lyngen::Reset();  // the exports of one program, not of every input
    fuzzing::ExpectNothingLeftBehind();
    return 0;
}
