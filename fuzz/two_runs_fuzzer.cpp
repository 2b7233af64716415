// Two inputs in one process, back to back: the second must give the same
// graph and messages as it does without the first before it. The input is
// a settings byte, then the two texts (fuzz_support.h says where they part);
// the second text is compiled, then the first, then the second again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "lyngen.h"

namespace {

std::string CompileAndRender(const uint8_t *text, size_t size, uint8_t settings)
{
    _sgraph *g = fuzzing::Compile(text, size, settings);
    std::string r = fuzzing::Rendered(g);
    SgraphDelete(g);
    lyngen::Reset();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t settings = data[0];
    const std::string text = fuzzing::WithoutClock(data + 1, size - 1);
    fuzzing::Halves h = fuzzing::Split(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    // The first run sees other settings than the second, so that options
    // left set could show as well.
    const uint8_t firstSettings = static_cast<uint8_t>(settings ^ 0x0F);
    const std::string alone = CompileAndRender(h.second, h.secondSize, settings);
    CompileAndRender(h.first, h.firstSize, firstSettings);
    const std::string after = CompileAndRender(h.second, h.secondSize, settings);
    if (after != alone) {
        std::string detail = "alone:\n";
        detail += alone;
        detail += "\nafter the first text:\n";
        detail += after;
        fuzzing::Fail("the second text compiles differently after the first", detail);
    }
    return 0;
}
