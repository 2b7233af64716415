#include "compile_file.h"

#include "compile_unit.h"
#include "graph_summary.h"
#include "html_graph.h"
#include "source_file.h"

namespace cli {
namespace {

// Where the command puts each kind of line a run writes. Only what the user
// asked for goes to an output; the front end's own remarks are messages,
// or are left out where a message of the run already says them.
enum class Route {
    Dumps,          // with the dumps
    Debug,          // on standard output, where the front end's debug print always goes
    GeneratedNote,  // a note on standard error, with --show-generated
    LeftOut,
};

struct KindRoute {
    OutputKind kind;
    Route route;
};

constexpr KindRoute kRoutes[] = {
    {OutputKind::AccessorNote, Route::GeneratedNote},
    {OutputKind::FatalError, Route::LeftOut},  // the parser-stack error E0304 says it
    {OutputKind::EchoedText, Route::LeftOut},  // E0205 or E0218 reports the unterminated string
    {OutputKind::DebugDump, Route::Debug},
    {OutputKind::ParseTrace, Route::Dumps},
    {OutputKind::TokenListing, Route::Dumps},
};

constexpr Route RouteOf(OutputKind kind)
{
    for (const KindRoute &r : kRoutes)
        if (r.kind == kind)
            return r.route;
    return Route::LeftOut;
}

// "Warning: Auto-Generating method: K:setX\n" says the generated method in
// its last word.
std::string GeneratedMethod(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    size_t space = text.rfind(' ');
    return std::string(space == std::string_view::npos ? text : text.substr(space + 1));
}

// The command's output sink.
class CommandOutput final : public OutputSink {
public:
    CommandOutput(const FileOutputs &outputs, bool showGenerated)
        : outputs_(outputs), showGenerated_(showGenerated)
    {
    }
    void Write(const OutputLine &line) override
    {
        switch (RouteOf(line.kind)) {
        case Route::Dumps: std::fwrite(line.text.data(), 1, line.text.size(), outputs_.dumps); break;
        case Route::Debug: std::fwrite(line.text.data(), 1, line.text.size(), outputs_.debug); break;
        case Route::GeneratedNote:
            // The light preprocessor keeps lines where they were: the
            // class's file and line are those of the original source.
            if (showGenerated_)
                generated_.push_back({0, lynerr::Severity::Note, std::string(line.file), line.line, 0,
                                      "generated method " + GeneratedMethod(line.text)});
            break;
        case Route::LeftOut: break;
        }
    }
    std::vector<lynerr::Diagnostic> TakeGenerated() { return std::move(generated_); }

private:
    const FileOutputs &outputs_;
    bool showGenerated_;
    std::vector<lynerr::Diagnostic> generated_;
};

// The graph, named after its file in every form.
void DumpGraph(_sgraph *g, const std::string &name, GraphFormat format, FILE *out)
{
    switch (format) {
    case GraphFormat::Text:
        std::fprintf(out, "file: %s\n", name.c_str());
        SgraphWriteText(g, out);
        break;
    case GraphFormat::Json: SgraphWriteNamedJson(g, out, name.c_str()); break;
    case GraphFormat::Dot: SgraphWriteNamedDot(g, out, name.c_str()); break;
    case GraphFormat::Html: {
        std::string section = HtmlGraphSection(name, g);
        std::fwrite(section.data(), 1, section.size(), out);
        break;
    }
    case GraphFormat::None: break;
    }
}

}  // namespace

bool SourceOfFile(const std::string &path, const std::string *given, uint64_t maxFileSize, SourceText &block,
                  std::string_view &source, FileResult &r)
{
    std::string reason;
    if (given) {
        source = *given;
    } else if (ReadSourceFile(path, block, reason, maxFileSize)) {
        source = {block.data() ? block.data() : "", block.size()};
    } else {
        r.failed = true;
        r.failure = "cannot read '" + path + "': " + reason;
        return false;
    }
    return true;
}

FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *given,
                       const FileOutputs &outputs)
{
    FileResult r;
    r.name = path == "-" ? kStandardInputName : path;
    // A file is read into one block and compiled there, or its light
    // preprocessing is (the block goes once that is done); the standard
    // input's text is used where it lies.
    SourceText block;
    std::string_view source;
    if (!SourceOfFile(path, given, cmd.unit.maxFileSize, block, source, r))
        return r;

    CommandOutput output(outputs, cmd.showGenerated);
    std::fflush(outputs.debug);
    UnitResult unit = CompileUnit(cmd.unit, r.name, source, output, [&] { block = SourceText(); });
    std::fflush(outputs.debug);
    r.diagnostics = std::move(unit.diagnostics);
    for (lynerr::Diagnostic &note : output.TakeGenerated())
        r.diagnostics.Report(std::move(note));
    r.documentation = std::move(unit.documentation);
    r.files = std::move(unit.files);
    if (!unit.compiled)  // preprocessing failed
        return r;
    if (cmd.dumpGraph != GraphFormat::None && unit.graph) {
        if (outputs.beforeGraph)
            outputs.beforeGraph();
        DumpGraph(unit.graph.get(), r.name, cmd.dumpGraph, outputs.dumps);
    }
    if (cmd.summary)
        PrintSummary(outputs.dumps, r.name, unit.graph.get(), r.diagnostics.Errors(), r.diagnostics.Warnings(),
                     unit.outputs);
    std::fflush(outputs.dumps);
    return r;
}

}  // namespace cli
