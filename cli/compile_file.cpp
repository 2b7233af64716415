#include "compile_file.h"

#include "driver/frontend_run.h"
#include "graph_summary.h"
#include "html_graph.h"
#include "lexer/scanner.h"
#include "lexer/token_listing.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "message_catalog.h"
#include "parser/parse_trace.h"
#include "preprocess.h"
#include "source_file.h"

namespace cli {
namespace {

void PrintToken(int token, const LData &value, void *context)
{
    std::string line = FormatTokenLine(token, value);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), static_cast<FILE *>(context));
}

Severity SeverityOf(lynerr::Severity s) { return s == lynerr::Severity::Error ? Severity::Error : Severity::Warning; }

// A front-end message in positions of the original files.
Diagnostic FromFrontEnd(const lynerr::Message &m, const pp::Result *pre)
{
    auto locate = [&](const std::string &file, int line, int column) {
        return pre ? pre->Locate(file, line, column) : pp::Position{file, line, column};
    };
    pp::Position at = locate(m.file, m.line, m.column);
    Diagnostic d{SeverityOf(m.severity), m.code, at.file, at.line, at.column, m.text, {}};
    for (const lynerr::Note &n : m.notes) {
        pp::Position p = locate(n.file, n.line, n.column);
        d.notes.push_back({Severity::Note, 0, p.file, p.line, p.column, n.text, {}});
    }
    return d;
}

// The command's output sink: the front end's own lines on standard output
// (kept apart from an -o file), the parse trace with the dumps.
class CommandOutput final : public OutputSink {
public:
    explicit CommandOutput(FILE *dumps) : dumps_(dumps) {}
    void Write(const OutputLine &line) override
    {
        std::fwrite(line.text.data(), 1, line.text.size(), line.kind == OutputKind::ParseTrace ? dumps_ : stdout);
    }

private:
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

void Count(FileResult &r, const Command &cmd, Diagnostic d)
{
    if (d.severity == Severity::Warning && !cmd.warnings)
        return;
    ++(d.severity == Severity::Error ? r.errors : r.warnings);
    r.diagnostics.push_back(std::move(d));
}

}  // namespace

void PrepareCompiles(const Command &cmd, FILE *dumps)
{
    lynerr::SetOutput(nullptr);
    rirRtlaInstalled(0);
    ScannerSetTokenObserver(cmd.tokens ? PrintToken : nullptr, dumps);
    ParseTraceEnable(cmd.traceParse);
}

FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *given, FILE *dumps)
{
    FileResult r;
    r.name = path == "-" ? kStandardInputName : path;
    // A file is read into one block and compiled there, or its light
    // preprocessing is; the standard input's text is used where it lies.
    bool light = cmd.preprocess == PreprocessMode::Light;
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

    pp::Result pre;
    if (light) {
        pp::Options options;
        options.includeDirs = cmd.includeDirs;
        options.defines = cmd.defines;
        pre = pp::Preprocess(r.name, source, options);
        for (const pp::Message &m : pre.messages)
            Count(r, cmd, {m.severity == pp::Severity::Error ? Severity::Error : Severity::Warning, m.code, m.file,
                           m.line, m.column, m.text, {}});
        // A file the light preprocessor could not make sense of would only
        // give messages that follow from that.
        if (pre.HasErrors())
            return r;
        block = SourceText();  // the text as read: not needed any more
        source = pre.text;
    }

    // The front end reads the text in place and never writes to it.
    _codebuf buf{const_cast<char *>(source.data()), static_cast<uint32_t>(source.size())};
    lyngen::Reset();
    std::fflush(stdout);
    CommandOutput output(dumps);
    _sgraph *g = FrontEndRun(r.name.data(), &buf, output);
    std::fflush(stdout);
    for (const lynerr::Message &m : lynerr::RunMessages())
        Count(r, cmd, FromFrontEnd(m, light ? &pre : nullptr));
    if (cmd.dumpGraph != GraphFormat::None)
        DumpGraph(g, r.name, cmd.dumpGraph, dumps);
    if (cmd.summary)
        PrintSummary(dumps, r.name, g, r.errors, r.warnings);
    std::fflush(dumps);
    SgraphDelete(g);
    return r;
}

}  // namespace cli
