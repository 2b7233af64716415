// The #pragma directive parser on arbitrary lines. The scanner hands it a
// line without its line feed that begins with "#pragma"; inputs that do not
// begin so get the word put in front. The first two bytes give the stream
// line (a small one: the scanner's stream lines count the lines read).
// Checks: a rejected line records nothing; an accepted one records a code
// in 1 to 46 (or keeps the byte LIBRARY(NONE) leaves) at its line only.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "lyngen.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "pragma/pragma_directives.h"

namespace {

struct Graph {
    Graph() : g(Sgraph(16)) {}
    ~Graph() { SgraphDelete(g); }
    _sgraph *g;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const unsigned long line = (data[0] | (data[1] << 8)) & 0x3FF;
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text = text.substr(0, text.find('\n'));
    if (text.compare(0, 7, "#pragma") != 0)
        text.insert(0, "#pragma");
    // Exactly the line and its terminator on the heap.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);

    fuzzing::DefineOptions(0);
    Graph graph;
    PRAGMAVECTOR *v = graph.g->pragmas;
    if (!v)
        fuzzing::Fail("no pragma vector");
    const uint8_t before = PragmaVectorGetPragma(v, line);
    const size_t libraries = lyngen::RequiredLibraries().size();
    const size_t exports = lyngen::Exports().size();
    const int accepted = PragmaDirective(v, copy.get(), line);
    if (std::memcmp(copy.get(), text.c_str(), text.size() + 1) != 0)
        fuzzing::Fail("the directive's line was changed", text);
    const uint8_t after = PragmaVectorGetPragma(v, line);
    if (accepted == 0) {
        if (after != before || lyngen::RequiredLibraries().size() != libraries || lyngen::Exports().size() != exports)
            fuzzing::Fail("a rejected directive had an effect", text);
    } else if (accepted != 1 || after == 0 || after > 46) {
        fuzzing::Fail("an accepted directive recorded no code", text);
    }
    for (unsigned long other = 0; other < v->size; ++other)
        if (other != line && PragmaVectorGetPragma(v, other) != 0)
            fuzzing::Fail("a code recorded at another line", text);
    lyngen::Reset();
    return 0;
}
