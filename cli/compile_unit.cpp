#include "compile_unit.h"

#include "driver/frontend_run.h"
#include "lexer/scanner.h"
#include "lexer/token_listing.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "options/option_table.h"
#include "parser/parse_trace.h"
#include "preprocess.h"

namespace cli {
namespace {

// A token as the listing shows it, to the unit's sink.
void ListToken(int token, const LData &value, void *context)
{
    std::string line = FormatTokenLine(token, value);
    line += '\n';
    const Finfo *f = GetFinfo();
    static_cast<OutputSink *>(context)->Write(
        {OutputKind::TokenListing, f ? std::string_view(f->name) : std::string_view(), value.line, line});
}

// What a unit sets in the process for its run, and puts back at its end.
class RunSetup {
public:
    RunSetup(const UnitSettings &settings, OutputSink &sink)
        : options_(OptionTableCopy()), messages_(lynerr::Output()), traced_(ParseTraced())
    {
        SetUpOptions(settings.options);
        FrontEndForgetEarlierRuns();
        lyngen::Reset();
        lynerr::SetOutput(nullptr);  // the unit hands its messages back
        ScannerSetTokenObserver(settings.tokens ? ListToken : nullptr, &sink);
        ParseTraceEnable(settings.traceParse);
    }
    ~RunSetup()
    {
        ScannerSetTokenObserver(nullptr, nullptr);
        ParseTraceEnable(traced_);
        lynerr::SetOutput(messages_);
        OptionTableRestore(options_);
    }
    RunSetup(const RunSetup &) = delete;
    RunSetup &operator=(const RunSetup &) = delete;

private:
    OptionTable options_;
    FILE *messages_;
    bool traced_;
};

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

void Count(UnitResult &r, const UnitSettings &settings, Diagnostic d)
{
    if (d.severity == Severity::Warning && !settings.warnings)
        return;
    ++(d.severity == Severity::Error ? r.errors : r.warnings);
    r.diagnostics.push_back(std::move(d));
}

}  // namespace

UnitResult CompileUnit(const UnitSettings &settings, const std::string &file, std::string_view text,
                       OutputSink &sink, const std::function<void()> &textDone)
{
    UnitResult r;
    RunSetup setup(settings, sink);
    const bool light = settings.preprocess == PreprocessMode::Light;
    pp::Result pre;
    if (light) {
        pp::Options options;
        options.includeDirs = settings.includeDirs;
        options.defines = settings.defines;
        pre = pp::Preprocess(file, text, options);
        for (const pp::Message &m : pre.messages)
            Count(r, settings, {m.severity == pp::Severity::Error ? Severity::Error : Severity::Warning, m.code,
                                m.file, m.line, m.column, m.text, {}});
        // A file the light preprocessor could not make sense of would only
        // give messages that follow from that.
        if (pre.HasErrors())
            return r;
        text = pre.text;
        if (textDone)
            textDone();
    }

    // The front end reads the text in place and never writes to it.
    _codebuf buf{const_cast<char *>(text.data()), static_cast<uint32_t>(text.size())};
    std::string name = file;
    r.graph.reset(FrontEndRun(name.data(), &buf, sink));
    r.compiled = true;
    for (const lynerr::Message &m : lynerr::RunMessages())
        Count(r, settings, FromFrontEnd(m, light ? &pre : nullptr));
    r.outputs.exports = lyngen::Exports();
    r.outputs.libraries = lyngen::RequiredLibraries();
    return r;
}

}  // namespace cli
