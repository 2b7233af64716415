// lynrir: the driver program. Defines the options, runs each FILE through
// the preprocessor and FrontEnd (in worker processes with -j), and shows
// what it found: messages on standard error, dumps on standard output or
// in the -o file (or, with -E and -M, the preprocessed text or the make
// rules instead of compiling).
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "command_options.h"
#include "compile_file.h"
#include "compile_unit.h"
#include "dependencies.h"
#include "diagnostics_render.h"
#include "documentation_files.h"
#include "graph_document.h"
#include "json_diagnostics.h"
#include "lsp/server.h"
#include "lynrir/lynrir.h"
#include "message_catalog.h"
#include "preprocessed_output.h"
#include "sarif.h"
#include "source_file.h"
#include "source_lines.h"
#include "standard_header.h"
#include "workers.h"

namespace {

extern "C" void OnSignal(int) { rirSignalWasCatched(); }

void InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void Write(FILE *out, const std::string &text) { std::fwrite(text.data(), 1, text.size(), out); }

// The protocol's channel is a descriptor of its own, standard output as it
// was given; standard output itself goes to standard error from here on,
// so that no other line can ever reach the client. A client that goes away
// ends the server, not a signal.
int RunLanguageServer(const cli::Command &cmd)
{
    const int channel = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (channel < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "lynrir: --lsp: %s\n", std::strerror(errno));
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    return cli::lsp::Server(STDIN_FILENO, channel, cmd.unit).Run();
}

// A file the command cannot read or write: one line on standard error, in
// the form of the messages (a JSON object without a code, with --diagnostics=json).
void FileError(const cli::Command &cmd, const std::string &file, const std::string &text)
{
    if (cmd.diagnostics == cli::DiagnosticsFormat::Json)
        Write(stderr, cli::JsonDiagnosticLine({0, lynerr::Severity::Error, file, 0, 0, text}));
    else
        std::fprintf(stderr, "lynrir: %s\n", text.c_str());
}

// "cannot write 'FILE': REASON", with the reason the system gave last.
std::string CannotWrite(const std::string &what)
{
    return "cannot write " + what + ": " + std::strerror(errno);
}

// Writes text to the file at path; false (errno saying why) when it cannot.
bool WriteWhole(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// What the files found: every file's diagnostics go into one collector of
// the command's, and those shown to its consumer (text or JSON). The text
// leaves the follow-on messages out unless --all-messages asks for them;
// JSON lines and the SARIF log hold them all, marked. The counts of what
// was shown make the closing line; the collector's counts, follow-on
// messages included, the exit status (a file with only follow-on errors
// still has errors); what it kept, the SARIF log.
class Report {
public:
    Report(const cli::Command &cmd, cli::SourceLines &sources)
        : cmd_(cmd), text_(stderr, sources, Style(cmd)), json_(stderr)
    {
        if (cmd.diagnostics == cli::DiagnosticsFormat::Json)
            shown_ = &json_;
        else
            shown_ = &text_;
    }

    void File(const cli::FileResult &r)
    {
        std::fflush(stdout);
        if (r.failed) {
            FileError(cmd_, r.name, r.failure);
            failures_.push_back(r.failure);
        }
        // A file whose every error is follow-on shows those errors: nothing
        // else would say why it failed.
        const lynerr::DiagnosticCollector &found = r.diagnostics;
        const bool onlyFollowOnErrors = found.HasErrors() && found.Errors() == found.FollowOnErrors();
        for (const lynerr::Diagnostic &d : found.All()) {
            all_.Report(d);
            if (!Shows(d, onlyFollowOnErrors)) {
                ++leftOut_;
                continue;
            }
            shown_->Report(d);
            shownErrors_ += d.severity == lynerr::Severity::Error ? 1 : 0;
            shownWarnings_ += d.severity == lynerr::Severity::Warning ? 1 : 0;
        }
        std::fflush(stderr);
    }

    // The closing count, the SARIF log; the exit status.
    int Finish()
    {
        if (cmd_.diagnostics == cli::DiagnosticsFormat::Text)
            Write(stderr, cli::CountLine(shownErrors_, shownWarnings_, cmd_.warningsAsErrors, leftOut_));
        const int errors = all_.Errors(), warnings = all_.Warnings();
        int status = !failures_.empty() ? 2 : (errors > 0 || (cmd_.warningsAsErrors && warnings > 0)) ? 1 : 0;
        if (!cmd_.sarif.empty() && !WriteWhole(cmd_.sarif, cli::SarifLog(Findings(), failures_))) {
            FileError(cmd_, cmd_.sarif, CannotWrite("the SARIF log '" + cmd_.sarif + "'"));
            status = 2;
        }
        return status;
    }

private:
    // The messages of the catalog: the notes on generated methods are for
    // the user who asked for them, not findings for code-scanning tools.
    std::vector<lynerr::Diagnostic> Findings() const
    {
        std::vector<lynerr::Diagnostic> findings;
        for (const lynerr::Diagnostic &d : all_.All())
            if (d.code)
                findings.push_back(d);
        return findings;
    }

    bool Shows(const lynerr::Diagnostic &d, bool onlyFollowOnErrors) const
    {
        return !d.followOn || cmd_.allMessages || cmd_.diagnostics == cli::DiagnosticsFormat::Json ||
               (onlyFollowOnErrors && d.severity == lynerr::Severity::Error);
    }

    static cli::RenderStyle Style(const cli::Command &cmd)
    {
        cli::RenderStyle style;
        style.color = cmd.color == cli::ColorMode::Always ||
                      (cmd.color == cli::ColorMode::Auto && cli::ColorWanted(STDERR_FILENO));
        return style;
    }

    const cli::Command &cmd_;
    cli::TextRenderer text_;
    cli::JsonRenderer json_;
    lynerr::DiagnosticConsumer *shown_;
    lynerr::DiagnosticCollector all_;
    int shownErrors_ = 0, shownWarnings_ = 0, leftOut_ = 0;
    std::vector<std::string> failures_;
};

// The HTML page and the JSON document have room for nothing but graphs.
bool DumpsFit(const cli::Command &cmd, std::string &error)
{
    struct Document {
        cli::GraphFormat format;
        const char *what;
    };
    static const Document kDocuments[] = {{cli::GraphFormat::Html, "--dump-graph=html makes a page"},
                                          {cli::GraphFormat::Json, "--dump-graph=json makes a JSON document"}};
    if (!cmd.unit.tokens && !cmd.unit.traceParse && !cmd.summary)
        return true;
    for (const Document &d : kDocuments)
        if (cmd.dumpGraph == d.format) {
            error = std::string(d.what) + " of its own: write --tokens, --trace-parse and --summary in another run";
            return false;
        }
    return true;
}

// A worker's output for a file, as the file loop writes it: the frame of the
// document goes just before the graph.
void WriteWorkerOutput(const cli::Command &cmd, cli::WorkerOutput &w, FILE *dumps, cli::GraphDocument &document)
{
    if (dumps != stdout)
        Write(stdout, w.standardOutput);
    const std::string &all = w.Dumps(cmd);
    if (w.graphAt == std::string::npos || w.graphAt > all.size()) {
        Write(dumps, all);
        return;
    }
    std::fwrite(all.data(), 1, w.graphAt, dumps);
    Write(dumps, document.BeforeGraph());
    std::fwrite(all.data() + w.graphAt, 1, all.size() - w.graphAt, dumps);
}

int Run(int argc, char **argv)
{
    cli::DefineOptions();
    cli::Command cmd;
    std::string error;
    if (!cli::ParseCommandLine(argc, argv, cmd, error) || !DumpsFit(cmd, error)) {
        std::fprintf(stderr, "lynrir: %s\n", error.c_str());
        return 2;
    }
    if (cmd.lsp)
        return cmd.help ? (Write(stdout, cli::LanguageServerHelpText()), 0) : RunLanguageServer(cmd);
    if (cmd.help) {
        Write(stdout, cli::HelpText());
        return 0;
    }
    if (cmd.version) {
        uint32_t v = qe2RIRVersion();
        std::printf("lynrir %u.%u (build %u)\n", v >> 24, (v >> 16) & 0xFF, v & 0xFFFF);
        return 0;
    }
    if (cmd.listMessages) {
        Write(stdout, cli::MessageListing());
        return 0;
    }
    if (!cmd.explain.empty()) {
        const cli::CatalogEntry *e = cli::FindMessage(cmd.explain);
        if (!e) {
            std::fprintf(stderr, "lynrir: no message '%s' (see --list-messages)\n", cmd.explain.c_str());
            return 2;
        }
        Write(stdout, cli::Explanation(*e));
        return 0;
    }
    if (cmd.files.empty()) {
        std::fprintf(stderr, "lynrir: no input files (see --help)\n");
        return 2;
    }

    FILE *dumps = stdout;
    if (!cmd.output.empty() && !(dumps = std::fopen(cmd.output.c_str(), "w"))) {
        FileError(cmd, cmd.output, CannotWrite("'" + cmd.output + "'"));
        return 2;
    }
    // The standard input is read once, here, so that its lines can be shown
    // under messages and a worker process can compile it.
    std::map<std::string, std::string> texts;
    cli::SourceLines sources;
    std::string standardInputReason;
    for (const std::string &file : cmd.files) {
        if (file != "-" || texts.count(file) || !standardInputReason.empty())
            continue;
        std::string text;
        if (cli::ReadSourceFile(file, text, standardInputReason, cmd.unit.maxFileSize)) {
            sources.Add(cli::kStandardInputName, text);
            texts[file] = std::move(text);
        }
    }
    // The standard header and --include files, read once for all files.
    if (cmd.unit.preprocess == cli::PreprocessMode::Full)
        cmd.unit.preparedPreludes = pp::PreparePreludes(cli::PreprocessorOptions(cmd.unit, nullptr));
    // Messages in the built-in standard header show its lines.
    if (cmd.unit.preprocess == cli::PreprocessMode::Full && cmd.unit.standardHeader)
        sources.Add(std::string(pp::kStandardHeaderName), std::string(pp::StandardHeader()));
    InstallSignalHandlers();
    rirRtlaInstalled(0);  // no runtime: a caught signal ends the process with std::exit
    cli::GraphDocument document(cmd.dumpGraph);
    Write(dumps, document.Start());

    Report report(cmd, sources);
    cli::DocumentationFiles documentation(cmd);
    // The make rule of a file that was read, where -M or -MD sends it.
    cli::DependencyFiles dependencyFiles;
    const bool rules = cmd.runOutput == cli::RunOutput::Dependencies || cmd.dependencies.alongside;
    auto addRule = [&](const std::string &source, const cli::FileResult &r) {
        if (!rules || r.failed)
            return;
        std::vector<std::string> targets = cmd.dependencies.targets;
        if (targets.empty())
            targets.push_back(cli::DefaultTarget(source));
        const std::string rule = cli::DependencyRule(targets, r.files);
        const std::string destination = cli::DependencyDestination(cmd, source);
        if (destination.empty())
            Write(dumps, rule);
        else
            dependencyFiles.Add(destination, rule);
    };
    if (cmd.runOutput != cli::RunOutput::Compile) {
        // -E and -M: the preprocessor alone, in this process.
        for (const std::string &file : cmd.files) {
            auto given = texts.find(file);
            cli::PreprocessedFile p;
            if (file == "-" && given == texts.end()) {
                p.result.name = cli::kStandardInputName;
                p.result.failed = true;
                p.result.failure = "cannot read the standard input: " + standardInputReason;
            } else {
                p = cli::PreprocessFile(cmd.unit, file, given == texts.end() ? nullptr : &given->second);
            }
            if (!p.result.failed && cmd.runOutput == cli::RunOutput::Preprocessed)
                Write(dumps, p.text);
            addRule(file, p.result);
            report.File(p.result);
        }
    } else if (cmd.jobs > 1 && cmd.files.size() > 1) {
        cli::CompileInWorkers(cmd, texts, [&](size_t index, cli::WorkerOutput &w) {
            if (cmd.files[index] == "-" && !texts.count("-"))
                w.result.failure = "cannot read the standard input: " + standardInputReason;
            WriteWorkerOutput(cmd, w, dumps, document);
            addRule(cmd.files[index], w.result);
            report.File(w.result);
            documentation.Add(w.result);
        });
    } else {
        const cli::FileOutputs outputs{stdout, dumps, [&] { Write(dumps, document.BeforeGraph()); }};
        for (const std::string &file : cmd.files) {
            auto given = texts.find(file);
            cli::FileResult r;
            if (file == "-" && given == texts.end()) {  // "-" that could not be read
                r.name = cli::kStandardInputName;
                r.failed = true;
                r.failure = "cannot read the standard input: " + standardInputReason;
            } else {
                r = cli::CompileFile(cmd, file, given == texts.end() ? nullptr : &given->second, outputs);
            }
            addRule(file, r);
            report.File(r);
            documentation.Add(r);
        }
    }
    // The .dtl files, once all are known; what was not written is told
    // with the run's messages.
    cli::FileResult written;
    written.diagnostics = documentation.Write();
    report.File(written);
    Write(dumps, document.End());
    std::fflush(stdout);
    int status = report.Finish();
    for (const auto &[file, failure] : dependencyFiles.Write()) {
        FileError(cmd, file, failure);
        status = 2;
    }
    if (dumps != stdout) {
        const bool written = !std::ferror(dumps);
        if (std::fclose(dumps) != 0 || !written) {
            FileError(cmd, cmd.output, CannotWrite("'" + cmd.output + "'"));
            status = 2;
        }
    }
    return status;
}

// Whatever goes wrong unexpectedly ends the command with one line and
// status 2, after the output of the files compiled so far.
int Fail(const char *what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "lynrir: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    // Source texts and their preprocessed copies are large blocks that
    // live one after the other: give each back to the system when it goes
    // (a fixed threshold; the allocator's own would rise to their size and
    // keep them in the heap).
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Fail("out of memory");
    } catch (const std::exception &e) {
        std::string what = "internal error: ";
        what += e.what();
        return Fail(what.c_str());
    } catch (...) {
        return Fail("internal error");
    }
}
