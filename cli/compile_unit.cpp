#include "compile_unit.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "driver/frontend_run.h"
#include "lexer/scanner.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "options/option_table.h"
#include "parser/parse_trace.h"
#include "preprocess.h"
#include "standard_header.h"
#include "token_listing.h"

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
        : options_(OptionTableCopy()), consumer_(lynerr::Consumer()), traced_(ParseTraced())
    {
        SetUpOptions(settings.options);
        FrontEndForgetEarlierRuns();
        lyngen::Reset();
        lynerr::SetConsumer(nullptr);
        ScannerSetTokenObserver(settings.tokens ? ListToken : nullptr, &sink);
        ParseTraceEnable(settings.traceParse);
    }
    ~RunSetup()
    {
        ScannerSetTokenObserver(nullptr, nullptr);
        ParseTraceEnable(traced_);
        lynerr::SetConsumer(consumer_);
        OptionTableRestore(options_);
    }
    RunSetup(const RunSetup &) = delete;
    RunSetup &operator=(const RunSetup &) = delete;

private:
    OptionTable options_;
    lynerr::DiagnosticConsumer *consumer_;
    bool traced_;
};

// Positions as the front end gives them (after the preprocessor's #line
// directives, in the file record's 255 characters of a name) in the
// original files, named in full.
class Positions {
public:
    Positions(const std::string &file, const pp::Result *pre)
        : file_(file), cut_(file.substr(0, sizeof(Finfo{}.name) - 1)), pre_(pre)
    {
    }
    pp::Position Locate(const std::string &named, int line, int column) const
    {
        const std::string &file = named == cut_ ? file_ : named;
        return pre_ ? pre_->Locate(file, line, column) : pp::Position{file, line, column};
    }
    const pp::Result *Preprocessed() const { return pre_; }
    // Whether the front end's name for a file is not the file's own.
    bool Renamed(std::string_view named) const
    {
        return named == cut_ || (pre_ && !pre_->longNames.empty() && pre_->longNames.count(std::string(named)));
    }

private:
    const std::string &file_;
    const std::string cut_;
    const pp::Result *pre_;
};

// The syntax errors a statement left as it was written gives where its
// first word begins a command (not those of block keywords out of place,
// NEXT without FOR, which say what is wrong).
constexpr uint32_t kCommandSyntaxErrors[] = {
    MSG_SYNTAX,
    MSG_UNEXPECTED_DELIMITER,
    MSG_UNEXPECTED_AT,
    MSG_UNEXPECTED_EOS,
    MSG_UNEXPECTED_SUBSCRIPT,
    MSG_UNEXPECTED_KEYWORD,
    MSG_BARE_NAME_STATEMENT,
};

// Hands the front end's messages on to the unit's collector as they are
// reported, in positions of the original files. A syntax error on a
// statement whose first word begins a command that none of the command's
// rules matched gets a note naming the command's form (std.ch:173 has the
// command USE ...) in place of the front end's notes, which could only say
// that the word is a command or what the parser expected after it. An
// error without a column (a name alone) is found on its statement by the
// front end's note at the statement's word, where there is one.
class Located final : public lynerr::DiagnosticConsumer {
public:
    Located(lynerr::DiagnosticCollector &into, const Positions &positions) : into_(into), positions_(positions) {}
    void Report(const lynerr::Diagnostic &d) override
    {
        lynerr::Diagnostic at = Locate(d);
        last_ = CommandSyntaxError(at) ? Last::CommandSyntaxError : Last::Other;
        const pp::UnmatchedCommand *command =
            last_ == Last::Other ? nullptr : Preprocessed()->UnmatchedCommandAt(at.file, at.line, at.column);
        if (command) {
            at.notes = {CommandNote(at.file, *command)};
            last_ = Last::Noted;
        }
        into_.Report(at);
    }
    void Note(const lynerr::Diagnostic &n) override
    {
        if (last_ == Last::Noted)
            return;
        lynerr::Diagnostic at = Locate(n);
        if (last_ == Last::CommandSyntaxError) {
            const pp::UnmatchedCommand *word = Preprocessed()->UnmatchedCommandWordAt(at.file, at.line, at.column);
            if (word) {
                into_.AddNote(CommandNote(at.file, *word));
                last_ = Last::Noted;
                return;
            }
        }
        into_.AddNote(std::move(at));
    }

private:
    // What the diagnostic reported last was: a syntax error that has the
    // note on its command, one that has none yet, anything else.
    enum class Last { Other, CommandSyntaxError, Noted };

    const pp::Result *Preprocessed() const { return positions_.Preprocessed(); }
    bool CommandSyntaxError(const lynerr::Diagnostic &d) const
    {
        return Preprocessed() && !Preprocessed()->unmatchedCommands.empty() && !d.followOn &&
               std::find(std::begin(kCommandSyntaxErrors), std::end(kCommandSyntaxErrors), d.code) !=
                   std::end(kCommandSyntaxErrors);
    }
    static lynerr::Diagnostic CommandNote(const std::string &file, const pp::UnmatchedCommand &statement)
    {
        const pp::CommandForm &form = *statement.command;
        return {0, lynerr::Severity::Note, file, statement.line, statement.column,
                form.file + ":" + std::to_string(form.line) + " has the command " + form.pattern};
    }
    lynerr::Diagnostic Locate(lynerr::Diagnostic d) const
    {
        pp::Position at = positions_.Locate(d.file, d.line, d.column);
        d.file = std::move(at.file);
        d.line = at.line;
        d.column = at.column;
        return d;
    }
    lynerr::DiagnosticCollector &into_;
    const Positions &positions_;
    Last last_ = Last::Other;
};

// The unit's sink: the documentation into the result, every other line on
// to the caller's sink, each naming its file in full.
class UnitOutput final : public OutputSink {
public:
    UnitOutput(OutputSink &next, std::vector<DocumentationSection> &documentation, const Positions &positions)
        : next_(next), documentation_(documentation), positions_(positions)
    {
    }
    bool TakesDocumentation() const override { return true; }
    void Write(const OutputLine &line) override
    {
        if (line.kind == OutputKind::Documentation) {
            pp::Position at = positions_.Locate(std::string(line.file), line.line, 0);
            documentation_.push_back({std::move(at.file), at.line, std::string(line.text)});
        } else if (positions_.Renamed(line.file)) {
            const std::string file = positions_.Locate(std::string(line.file), line.line, 0).file;
            next_.Write({line.kind, file, line.line, line.text});
        } else {
            next_.Write(line);
        }
    }

private:
    OutputSink &next_;
    std::vector<DocumentationSection> &documentation_;
    const Positions &positions_;
};

}  // namespace

pp::Options PreprocessorOptions(const UnitSettings &settings, lynerr::DiagnosticCollector *trace)
{
    pp::Options options;
    options.full = settings.preprocess == PreprocessMode::Full;
    options.includeDirs = settings.includeDirs;
    options.defines = settings.defines;
    options.maxFileSize = settings.maxFileSize;
    options.readFile = settings.readFile;
    if (options.full && settings.standardHeader)
        options.preludes.push_back(pp::StandardHeaderPrelude());
    if (options.full)
        for (const std::string &file : settings.preludeFiles)
            options.preludes.push_back({file, file, ""});
    options.prepared = settings.preparedPreludes;
    if (settings.tracePreprocessor && trace)
        options.trace = [trace](const pp::RuleApplied &applied) { trace->Report(RuleAppliedNote(applied)); };
    return options;
}

lynerr::Diagnostic RuleAppliedNote(const pp::RuleApplied &applied)
{
    std::string text =
        "rule " + applied.ruleFile + ":" + std::to_string(applied.ruleLine) + " applied: " + applied.rule;
    return {0, lynerr::Severity::Note, applied.file, applied.line, applied.column, std::move(text)};
}

UnitResult CompileUnit(const UnitSettings &settings, const std::string &file, std::string_view text,
                       OutputSink &sink, const std::function<void()> &textDone)
{
    UnitResult r;
    r.diagnostics.KeepWarnings(settings.warnings);
    RunSetup setup(settings, sink);
    const bool preprocessed = settings.preprocess != PreprocessMode::None;
    pp::Result pre;
    if (preprocessed) {
        // The trace of the rules applied comes before the preprocessor's
        // messages, as it is made.
        pre = pp::Preprocess(file, text, PreprocessorOptions(settings, &r.diagnostics));
        r.files = pre.files;
        for (const lynerr::Diagnostic &d : pre.diagnostics.All())
            r.diagnostics.Report(d);
        // A file the preprocessor could not make sense of would only
        // give messages that follow from that.
        if (pre.HasErrors())
            return r;
        text = pre.text;
        if (textDone)
            textDone();
    } else {
        r.files = {file};
    }

    // The front end reads the text in place and never writes to it.
    _codebuf buf{const_cast<char *>(text.data()), static_cast<uint32_t>(text.size())};
    std::string name = file;
    Positions positions(file, preprocessed ? &pre : nullptr);
    Located located(r.diagnostics, positions);
    UnitOutput output(sink, r.documentation, positions);
    lynerr::SetConsumer(&located);
    r.graph.reset(FrontEndRun(name.data(), &buf, output));
    lynerr::SetConsumer(nullptr);
    r.compiled = true;
    r.outputs.exports = lyngen::Exports();
    r.outputs.libraries = lyngen::RequiredLibraries();
    r.outputs.classes = PublishedClasses();
    return r;
}

}  // namespace cli
