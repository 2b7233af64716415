#include "compile_file.h"

#include "compile_unit.h"
#include "graph_summary.h"
#include "html_graph.h"
#include "source_file.h"

namespace cli {
namespace {

// The command's output sink: the front end's own lines apart from the
// dumps, with which the token listing and the parse trace go.
class CommandOutput final : public OutputSink {
public:
    CommandOutput(FILE *lines, FILE *dumps) : lines_(lines), dumps_(dumps) {}
    void Write(const OutputLine &line) override
    {
        const bool dump = line.kind == OutputKind::ParseTrace || line.kind == OutputKind::TokenListing;
        std::fwrite(line.text.data(), 1, line.text.size(), dump ? dumps_ : lines_);
    }

private:
    FILE *lines_;
    FILE *dumps_;
};

void DumpGraph(_sgraph *g, const std::string &name, GraphFormat format, FILE *out)
{
    switch (format) {
    case GraphFormat::Text: SgraphWriteText(g, out); break;
    case GraphFormat::Json: SgraphWriteJson(g, out); break;
    case GraphFormat::Dot: SgraphWriteDot(g, out); break;
    case GraphFormat::Html: {
        std::string section = HtmlGraphSection(name, g);
        std::fwrite(section.data(), 1, section.size(), out);
        break;
    }
    case GraphFormat::None: break;
    }
}

}  // namespace

FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *given, FILE *lines,
                       FILE *dumps)
{
    FileResult r;
    r.name = path == "-" ? kStandardInputName : path;
    // A file is read into one block and compiled there, or its light
    // preprocessing is (the block goes once that is done); the standard
    // input's text is used where it lies.
    SourceText block;
    std::string reason;
    std::string_view source;
    if (given) {
        source = *given;
    } else if (ReadSourceFile(path, block, reason)) {
        source = {block.data() ? block.data() : "", block.size()};
    } else {
        r.failed = true;
        r.failure = "cannot read '" + path + "': " + reason;
        return r;
    }

    CommandOutput output(lines, dumps);
    std::fflush(lines);
    UnitResult unit = CompileUnit(cmd.unit, r.name, source, output, [&] { block = SourceText(); });
    std::fflush(lines);
    r.diagnostics = std::move(unit.diagnostics);
    if (!unit.compiled)  // preprocessing failed
        return r;
    if (cmd.dumpGraph != GraphFormat::None)
        DumpGraph(unit.graph.get(), r.name, cmd.dumpGraph, dumps);
    if (cmd.summary)
        PrintSummary(dumps, r.name, unit.graph.get(), r.diagnostics.Errors(), r.diagnostics.Warnings(),
                     unit.outputs);
    std::fflush(dumps);
    return r;
}

}  // namespace cli
