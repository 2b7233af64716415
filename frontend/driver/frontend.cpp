// FrontEnd: one compile run, from the preprocessed text to the syntax graph.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "component/component_model.h"
#include "diag/diagnostics.h"
#include "driver/frontend_run.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "parser/parse_state.h"
#include "parser/parser.h"

namespace {

constexpr unsigned kInitialGraphNodes = 13107;

// The kinds a handler of the C interface is told are the sink's own.
static_assert(static_cast<int>(OutputKind::AccessorNote) == LYNRIR_OUTPUT_ACCESSOR_NOTE);
static_assert(static_cast<int>(OutputKind::FatalError) == LYNRIR_OUTPUT_FATAL_ERROR);
static_assert(static_cast<int>(OutputKind::EchoedText) == LYNRIR_OUTPUT_ECHOED_TEXT);
static_assert(static_cast<int>(OutputKind::DebugDump) == LYNRIR_OUTPUT_DEBUG_DUMP);

// The handler FrontEndSetOutputHandler installed, as the sink of FrontEnd's
// runs; the handler is given terminated copies of the file and the text.
class HandlerSink final : public OutputSink {
public:
    void Install(LynrirOutputHandler handler, void *context)
    {
        handler_ = handler;
        context_ = context;
    }
    bool Installed() const { return handler_ != nullptr; }
    void Write(const OutputLine &line) override
    {
        file_.assign(line.file);
        text_.assign(line.text);
        handler_(context_, static_cast<int>(line.kind), file_.c_str(), line.line, text_.c_str(), text_.size());
    }

private:
    LynrirOutputHandler handler_ = nullptr;
    void *context_ = nullptr;
    std::string file_, text_;
};

HandlerSink installedHandler;

// Option 42 with 43: the scanner's buffer up to its last loaded character,
// control bytes other than line feeds in hexadecimal.
void DumpScannerBuffer()
{
    int pos = 0, end = 0, capacity = 0;
    const char *buffer = ScannerGetWindow(&pos, &end, &capacity);
    std::string text = "YYP:";
    for (int i = 0; buffer && i <= end && i < capacity; ++i) {
        unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (c == '\n' || c >= 0x20) {
            text += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X ", c);
            text += hex;
        }
    }
    EmitOutput(OutputKind::DebugDump, run.currentLine, text);
}

// Option 43: the graph in the text form.
void PrintGraph(_sgraph *g)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return;
    SgraphWriteText(g, out);
    std::fclose(out);
    EmitOutput(OutputKind::DebugDump, run.currentLine, std::string_view(text, size));
    std::free(text);
}

// The run proper, once there is a file name.
_sgraph *CompileRun(char *fileName, _codebuf *buf)
{
    run.shortIdentifiers = OptionIsSet(23) ? 0 : 1;
    _codebuf empty{const_cast<char *>(""), 0};
    ScannerSetInput(buf ? buf : &empty);
    FinfoReplace(fileName);
    ErrInstall(fileName);
    if (FinfoIsSpare())
        OutOfMemoryAtLine("the file record", 1);
    ResetComponentModel();
    run.currentGraph = nullptr;  // the previous run's graph is the driver's now
    run.currentGraph = Sgraph(kInitialGraphNodes);
    if (!run.currentGraph) {  // out of memory before the first node
        OutOfMemoryAtLine("the syntax graph", 1);
        FinfoRelease();
        return nullptr;
    }
    SetCurrentFileName(fileName);
    run.currentLine = 1;

    yyparse();  // accepted or aborted, the graph is completed either way

    CompleteComponents(run.currentGraph);
    if (OptionIsSet(43)) {
        if (OptionIsSet(42))
            DumpScannerBuffer();
        PrintGraph(run.currentGraph);
    }
    FinfoRelease();
    return run.currentGraph;
}

}  // namespace

// The C++ heap running out (std::bad_alloc from a container or a new
// record) ends the run with a report, not an exception through the C
// interface: the graph holds what was built until then, and whatever the
// run left half done (scanner, parser, component model) is reset by the
// first steps of the next run.
_sgraph *FrontEndRun(char *fileName, _codebuf *buf, OutputSink &sink)
{
    if (!fileName) {
        printMessage(MSG_NO_SOURCE_NAME, 0);
        return nullptr;
    }
    struct RunSink {
        explicit RunSink(OutputSink &sink) { run.output = &sink; }
        ~RunSink() { run.output = nullptr; }
    } installed(sink);
    try {
        return CompileRun(fileName, buf);
    } catch (const std::bad_alloc &) {
        try {
            OutOfMemoryAtLine("the compile run; the graph holds what was built until then", run.currentLine);
        } catch (const std::bad_alloc &) {
            // Not even the report fits; the driver still gets the graph.
        }
        FinfoRelease();
        return run.currentGraph;
    }
}

void FrontEndForgetEarlierRuns() { parse.currentClassName[0] = '\0'; }

extern "C" _sgraph *FrontEnd(char *fileName, _codebuf *buf)
{
    if (installedHandler.Installed())
        return FrontEndRun(fileName, buf, installedHandler);
    StandardOutputSink standardOutput;
    _sgraph *g = FrontEndRun(fileName, buf, standardOutput);
    std::fflush(stdout);
    return g;
}

extern "C" void FrontEndSetOutputHandler(LynrirOutputHandler handler, void *context)
{
    installedHandler.Install(handler, context);
}
