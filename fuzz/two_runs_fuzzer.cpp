// Two compile units back to back, as the command's file loop, its -j
// workers and the language server run them in one process: the second
// must give what it gives in a process that has compiled nothing before
// (fresh_process.h; for a second text of more than 16 KB: what it gives
// compiled just before the first). The input is a settings byte, then the
// two texts (fuzz_support.h says where they part). What could carry over
// is the state a unit does not set for its run: the scanner's, the
// parser's, the pragmas', the component model's (the last class declared
// among it), the message library's run and lyngen's exports and
// libraries. The option table is no such state (a unit defines it anew);
// the first text is compiled with other settings than the second so that
// what a unit switches on for its run (the token observer, the parse
// trace) shows if it stays. Compared: the second unit's graph,
// diagnostics, exports, libraries, documentation (option 44 is on),
// component trace and output lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fresh_process.h"
#include "fuzz_support.h"
#include "unit_support.h"

namespace {

const std::string kFile = "fuzz.src";
constexpr size_t kLongestFresh = 16384;

// Includes find nothing: each text is compiled by itself.
std::string Compile(uint8_t settings, const std::string &text)
{
    cli::UnitSettings s = fuzzing::UnitSettingsFor(settings, true);
    s.readFile = [](const std::string &, std::string &, std::string &reason) {
        reason = "No such file or directory";
        return false;
    };
    return fuzzing::CompileAndRender(s, settings, kFile, text);
}

// A request to the fresh process: units to compile in turn, each a
// settings byte, four bytes of length and the text; the answer is what the
// last one gave.
void AddUnit(std::string &request, uint8_t settings, const std::string &text)
{
    const auto size = static_cast<uint32_t>(text.size());
    request += static_cast<char>(settings);
    request.append(reinterpret_cast<const char *>(&size), sizeof size);
    request += text;
}

std::string CompileUnits(const std::string &request)
{
    std::string last;
    for (size_t at = 0; at + 5 <= request.size();) {
        const auto settings = static_cast<uint8_t>(request[at]);
        uint32_t size = 0;
        request.copy(reinterpret_cast<char *>(&size), sizeof size, at + 1);
        last = Compile(settings, request.substr(at + 5, size));
        at += 5 + size;
    }
    return last;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzing::StartFreshProcess(CompileUnits);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t settings = data[0];
    const auto firstSettings = static_cast<uint8_t>(settings ^ 0x0F);
    const std::string text = fuzzing::WithoutClock(data + 1, size - 1);
    fuzzing::Halves h = fuzzing::Split(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    const std::string first(reinterpret_cast<const char *>(h.first), h.firstSize);
    const std::string second(reinterpret_cast<const char *>(h.second), h.secondSize);

    // A compile in the fresh process costs a fork and a cold start, which
    // grows with the text: a long second text is compiled alone here, just
    // before the first.
    std::string secondAlone;
    AddUnit(secondAlone, settings, second);
    const bool fresh = second.size() <= kLongestFresh;
    const std::string alone = fresh ? fuzzing::InFreshProcess(secondAlone) : Compile(settings, second);
    Compile(firstSettings, first);
    const std::string after = Compile(settings, second);
    if (after != alone) {
        // Whether the first text makes the difference, or an input before it.
        std::string both;
        AddUnit(both, firstSettings, first);
        AddUnit(both, settings, second);
        const std::string freshAfter = fuzzing::InFreshProcess(both);
        std::string detail = (fresh ? "in a fresh process:\n" : "alone:\n") + alone + "\nafter the first text:\n" + after;
        detail += freshAfter == after ? "\n(the same after the first text in a fresh process)"
                                      : "\nafter the first text in a fresh process:\n" + freshAfter;
        fuzzing::Fail("the second text compiles differently after the first", detail);
    }
    return 0;
}
