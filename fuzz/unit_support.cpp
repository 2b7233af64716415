/*
 * Runs one compile unit and flattens its results into a single string, so that two runs can be
 * compared for equality. CompileAndRender needs the settings byte again beside the settings made
 * from it, because the component trace and the extra graph forms are switched on there. Output
 * lines and the JSON and DOT forms enter as a length and a hash, the rest as readable text.
 */
#include "unit_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "compile_unit.h"
#include "component/component_trace.h"
#include "fuzz_support.h"
#include "lynerr.h"

namespace fuzzing {
namespace {

// A digest of text: the sink's lines and the graph's JSON and DOT forms
// are long, and need only compare equal.
class Digest {
public:
    void Add(std::string_view text)
    {
        // As unsigned char, a byte from 0x80 up is not sign-extended into the high bits. The
        // product wraps modulo 2^64. Cutting the same bytes into other Add calls gives the same
        // digest.
        for (unsigned char c : text)
            hash_ = (hash_ ^ c) * 0x100000001b3u;
        size_ += text.size();
    }
    std::string Text() const { return std::to_string(size_) + " bytes, digest " + std::to_string(hash_); }

private:
    uint64_t hash_ = 0xcbf29ce484222325u;
    size_t size_ = 0;
};

// Every line of the sink, with what it belongs to, in a digest.
struct DigestedOutput final : OutputSink {
    Digest lines;
    void Write(const OutputLine &line) override
    {
        if (line.text.empty())
            Fail("empty output line");
        // The lengths go in ahead of the strings because Add marks no boundaries: file "a" with
        // text "bc" would otherwise hash like file "ab" with text "c".
        const int64_t head[4] = {static_cast<int64_t>(line.kind), line.line, static_cast<int64_t>(line.file.size()),
                                 static_cast<int64_t>(line.text.size())};
        lines.Add(std::string_view(reinterpret_cast<const char *>(head), sizeof head));
        lines.Add(line.file);
        lines.Add(line.text);
    }
};

std::string GraphText(_sgraph *g, void (*write)(_sgraph *, FILE *))
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        Fail("open_memstream");
    write(g, out);
    // Closing the stream brings text and size up to date, so it must come before they are read;
    // the buffer is then ours to free.
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    return r;
}

}  // namespace

cli::UnitSettings UnitSettingsFor(uint8_t settings, bool documentation)
{
    cli::UnitSettings s;
    s.options = {
        {8, (settings & kImplicitMain) != 0, false, 0},
        {18, (settings & kWarnMethodClass) != 0, false, 0},
        {23, (settings & kLongNames) != 0, false, 0},
        {42, (settings & kPrinters) != 0, false, 0},
        {43, (settings & kPrinters) != 0, false, 0},
        {44, documentation, false, 0},
    };
    // Without the bit, option 15 gets no entry at all, while the options above are listed as off.
    if (settings & kElseMarkers)
        s.options.push_back({15, true, true, 0x100});
    s.tokens = (settings & kTokenListing) != 0;
    s.traceParse = (settings & kParseTrace) != 0;
    return s;
}

std::string CompileAndRender(const cli::UnitSettings &settings, uint8_t settingsByte, const std::string &file,
                             std::string_view text)
{
    DigestedOutput output;
    std::vector<std::string> calls;
    if (settingsByte & kComponentTrace)
        ComponentTraceTo(&calls);
    cli::UnitResult unit = cli::CompileUnit(settings, file, text, output);
    // The trace points at the local vector calls, so it is detached before this function returns,
    // whether or not it was set.
    ComponentTraceTo(nullptr);
    if (unit.compiled && !unit.graph)
        Fail("a compiled unit without a graph");
    std::string r = unit.compiled ? "compiled\n" : "not compiled\n";
    // Tests the graph and not compiled, so a graph that comes with a failed unit is rendered too.
    if (unit.graph) {
        r += GraphText(unit.graph.get(), SgraphWriteText);
        if (settingsByte & kPrinters) {
            Digest forms;
            forms.Add(GraphText(unit.graph.get(), SgraphWriteJson));
            forms.Add(GraphText(unit.graph.get(), SgraphWriteDot));
            r += "JSON and DOT: " + forms.Text() + "\n";
        }
    }
    for (const lynerr::Diagnostic &d : unit.diagnostics.All()) {
        r += lynerr::Format(d) + "\n";
        for (const lynerr::Diagnostic &n : d.notes)
            r += lynerr::FormatNote(n) + "\n";
    }
    for (const lyngen::Export &e : unit.outputs.exports)
        r += "export " + e.name + " " + e.alias + " " + std::to_string(e.ordinal) + "\n";
    for (const std::string &library : unit.outputs.libraries)
        r += "library " + library + "\n";
    for (const cli::DocumentationSection &s : unit.documentation)
        r += "documentation of " + s.file + ":" + std::to_string(s.line) + "\n" + s.text;
    for (const std::string &call : calls)
        r += call + "\n";
    return r + "output lines: " + output.lines.Text() + "\n";
}

}  // namespace fuzzing
