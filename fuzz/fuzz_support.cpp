/*
 * Runs one front-end compile under settings taken from a byte and checks which blocks it leaves
 * allocated. Compile defines the option table anew, switches on the observers asked for, sends the
 * run's output to a DroppedOutput and switches the observers off again, so that one run's choices
 * do not reach the next. Checks that find something wrong end in Fail, which does not return.
 * ExpectNothingLeftBehind is itself a Compile, compared with counts it keeps in function statics
 * for the life of the process.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "component/component_trace.h"
#include "component/dyn_string.h"
#include "driver/frontend_run.h"
#include "lexer/scanner.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "parser/parse_trace.h"
#include "token_listing.h"

namespace fuzzing {
namespace {

// The longest name, "option63", takes 8 characters and a NUL, so 12 bytes hold each. Static
// storage keeps the names in place after DefineOptions returns.
char optionNames[64][12];

// Where traces and printed graphs go: written, never read.
FILE *Sink()
{
    static FILE *sink = std::fopen("/dev/null", "w");
    return sink;
}

// The run's output lines (traces, accessor notes, echoed text): looked at,
// then dropped; the documentation sections kept when asked for.
struct DroppedOutput final : OutputSink {
    std::vector<DocumentationLine> *documentation = nullptr;
    bool TakesDocumentation() const override { return documentation != nullptr; }
    void Write(const OutputLine &line) override
    {
        if (line.kind == OutputKind::Documentation) {
            if (!documentation)
                Fail("a documentation section to a sink that does not take them");
            // The kept section owns its strings, so it can be read after the run has ended.
            documentation->push_back({std::string(line.file), line.line, std::string(line.text)});
        } else if (line.text.empty()) {
            Fail("empty output line");
        }
    }
};

void FormatToken(int token, const LData &value, void *)
{
    std::string line = FormatTokenLine(token, value);
    if (line.empty())
        Fail("empty token line");
}

}  // namespace

void Fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.c_str());
    // abort, not exit: SIGABRT ends the process without running exit handlers or static
    // destructors.
    std::abort();
}

void DefineOptions(uint8_t settings)
{
    InitOptions();
    for (int n = 0; n < 64; ++n) {
        std::snprintf(optionNames[n], sizeof optionNames[n], "option%d", n);
        OptionNew(n, optionNames[n], 0, 0);
    }
    // Has to follow the loop, which defines every option as off. Settings 0x81, for example, leave
    // options 8, 42 and 43 on.
    OptionSet(8, (settings & kImplicitMain) != 0);
    if (settings & kElseMarkers)
        OptionSetInt(15, 0x100);
    OptionSet(18, (settings & kWarnMethodClass) != 0);
    OptionSet(23, (settings & kLongNames) != 0);
    OptionSet(42, (settings & kPrinters) != 0);
    OptionSet(43, (settings & kPrinters) != 0);
}

_sgraph *Compile(const uint8_t *text, size_t size, uint8_t settings, const char *file,
                 std::vector<DocumentationLine> *documentation)
{
    DefineOptions(settings);
    // After DefineOptions, which would otherwise turn it off again.
    OptionSet(44, documentation != nullptr);
    lynerr::SetOutput(nullptr);
    // Exactly size bytes on the heap: no terminator, no spare capacity.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    // text may be null when size is 0, as in ExpectNothingLeftBehind, and memcpy must not get a
    // null pointer even for no bytes.
    if (size)
        std::memcpy(copy.get(), text, size);
    _codebuf buf{copy.get(), static_cast<uint32_t>(size)};

    std::vector<std::string> calls;
    if (settings & kTokenListing)
        ScannerSetTokenObserver(FormatToken, nullptr);
    if (settings & kParseTrace)
        ParseTraceEnable(true);
    if (settings & kComponentTrace)
        ComponentTraceTo(&calls);
    DroppedOutput output;
    output.documentation = documentation;
    _sgraph *g = FrontEndRun(const_cast<char *>(file), &buf, output);
    // Reset whatever the settings were: calls is a local, and a trace still pointing at it would
    // dangle after the return.
    ScannerSetTokenObserver(nullptr, nullptr);
    ParseTraceEnable(false);
    ComponentTraceTo(nullptr);
    if (g && (settings & kPrinters)) {
        SgraphWriteText(g, Sink());
        SgraphWriteJson(g, Sink());
        SgraphWriteDot(g, Sink());
    }
    return g;
}

std::string Rendered(_sgraph *g)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        Fail("open_memstream");
    if (g)
        SgraphWriteText(g, out);
    // The stream must be closed before text and size are read, since they are only brought up to
    // date by a flush or close. The buffer comes from malloc and is freed here once copied.
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    for (const lynerr::Diagnostic &m : lynerr::RunMessages()) {
        r += lynerr::Format(m);
        r += '\n';
    }
    return r;
}

LiveBlocks CountLiveBlocks() { return {lynerr::HeapLiveBlocks(), StringStorageBlocks()}; }

void ExpectNothingLeftBehind()
{
    static bool fixed = false;
    static LiveBlocks expected{};
    // Text and settings are the same at every call, so the counts do not depend on the input that
    // ran before.
    _sgraph *g = Compile(nullptr, 0, kImplicitMain | kLongNames);
    SgraphDelete(g);
    LiveBlocks now = CountLiveBlocks();
    if (!fixed) {
        expected = now;
        fixed = true;
        return;
    }
    // Fewer blocks than at the first call fail just as more do.
    if (!(now == expected)) {
        std::string detail = "debug heap ";
        detail += std::to_string(expected.heap);
        detail += " -> ";
        detail += std::to_string(now.heap);
        detail += ", strings ";
        detail += std::to_string(expected.strings);
        detail += " -> ";
        detail += std::to_string(now.strings);
        Fail("blocks left behind by a run", detail);
    }
}

std::string WithoutClock(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    // Searching on from at + 1 also catches names that share underscores: "__TIME__TIME__" becomes
    // "__LINE__LINE__".
    for (const auto &[clock, other] : {std::pair{"__TIME__", "__LINE__"}, std::pair{"__DATE__", "__FILE__"}})
        for (size_t at = text.find(clock); at != std::string::npos; at = text.find(clock, at + 1))
            text.replace(at, 8, other);
    return text;
}

Halves Split(const uint8_t *data, size_t size)
{
    static constexpr char kSeparator[] = "\xFF\xFE\xFD\xFC";
    constexpr size_t kLength = sizeof kSeparator - 1;
    std::string_view all(reinterpret_cast<const char *>(data), size);
    size_t at = all.find(std::string_view(kSeparator, kLength));
    // Both halves point into data, so they live no longer than it does. Without a separator, 5
    // bytes split into 2 and 3.
    if (at == std::string_view::npos)
        return {data, size / 2, data + size / 2, size - size / 2};
    return {data, at, data + at + kLength, size - at - kLength};
}

}  // namespace fuzzing
