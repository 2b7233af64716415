// Reporting: each message of a run kept and counted by the run's collector,
// and printed as it comes by its consumer.
#include <cstdarg>
#include <cstring>
#include <string>

#include "lynerr.h"

namespace lynerr {
namespace {

// Prints each message and note as a line on a stream.
class Printer final : public DiagnosticConsumer {
public:
    explicit Printer(FILE *out) : out_(out) {}
    void Report(const Diagnostic &d) override { Print(Format(d)); }
    void Note(const Diagnostic &n) override { Print(FormatNote(n)); }
    void SetStream(FILE *out) { out_ = out; }

private:
    void Print(const std::string &line)
    {
        std::fprintf(out_, "%s\n", line.c_str());
        std::fflush(out_);
    }
    FILE *out_;
};

struct Reporter {
    Printer printer{stderr};
    DiagnosticCollector run;      // the messages of the run (since the last ErrInstall)
    std::string runFile;          // the file given to ErrInstall
    int totalErrors = 0;
    int followOnScopes = 0;       // FollowOnScope records alive
    std::vector<Diagnostic> provisional;  // held back by ReportProvisional
    Reporter() { run.SetConsumer(&printer); }
};

Reporter &reporter()
{
    static Reporter r;
    return r;
}

// Severity by the code's class: the table's entry, else its top bits
// (0xC... errors, 0x4... and 0x8... warnings).
Severity SeverityOf(uint32_t code)
{
    if (const MessageInfo *info = Lookup(code))
        return info->severity;
    return (code & 0xC0000000u) == 0xC0000000u ? Severity::Error : Severity::Warning;
}

std::string TextOf(uint32_t code, const char *insert)
{
    const MessageInfo *info = Lookup(code);
    std::string text = info ? info->text : "message " + std::to_string(code & 0xFFFF);
    std::string extra = insert ? insert : "";
    size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, extra);
    else if (!extra.empty())
        text += ": " + extra;
    return text;
}

// A message without a file names the file its line counts in: the front
// end's current file (ErrSetCurrentFile), else the file of ErrInstall.
std::string FileOf(const char *file)
{
    if (file)
        return file;
    if (const char *current = CurrentFileName())
        return current;
    return reporter().runFile;
}

Diagnostic Make(uint32_t code, const char *file, int line, int column, const char *insert)
{
    Diagnostic m{code, SeverityOf(code), FileOf(file), line, column, TextOf(code, insert)};
    m.followOn = reporter().followOnScopes > 0;
    return m;
}

void Keep(Diagnostic m)
{
    Reporter &r = reporter();
    if (m.severity == Severity::Error)
        ++r.totalErrors;
    r.run.Report(std::move(m));
}

void Settle(bool followOn)
{
    std::vector<Diagnostic> held = std::move(reporter().provisional);
    reporter().provisional.clear();
    for (Diagnostic &m : held) {
        m.followOn = m.followOn || followOn;
        Keep(std::move(m));
    }
}

// Messages held back go first, as they are: the order of the messages is
// the order of their reports.
void Report(uint32_t code, const char *file, int line, int column, const char *insert)
{
    if (!reporter().provisional.empty())
        Settle(false);
    Keep(Make(code, file, line, column, insert));
}

}  // namespace

namespace {

std::string Where(const std::string &file, int line, int column)
{
    std::string where = file.empty() ? std::string("lynrir") : file;
    if (line > 0) {
        where += ':';
        where += std::to_string(line);
        if (column > 0) {
            where += ':';
            where += std::to_string(column);
        }
    }
    return where;
}

}  // namespace

std::string FormatNote(const Diagnostic &n)
{
    std::string line = Where(n.file, n.line, n.column);
    line += ": note: ";
    line += n.text;
    return line;
}

std::string Format(const Diagnostic &m)
{
    char number[16];
    std::snprintf(number, sizeof number, "%c%04u", m.severity == Severity::Error ? 'E' : 'W',
                  static_cast<unsigned>(m.code & 0xFFFFu));
    std::string where = Where(m.file, m.line, m.column);
    return where + ": " + (m.severity == Severity::Error ? "error" : "warning") + ": " + m.text +
           " [" + number + "]" + (m.followOn ? " (follow-on)" : "");
}

FollowOnScope::FollowOnScope(bool on) : on_(on)
{
    if (on_)
        ++reporter().followOnScopes;
}

FollowOnScope::~FollowOnScope()
{
    if (on_)
        --reporter().followOnScopes;
}

void ReportProvisional(uint32_t code, const char *file, int line, int column, const char *insert)
{
    reporter().provisional.push_back(Make(code, file, line, column, insert));
}

void SettleProvisional(bool followOn)
{
    if (!reporter().provisional.empty())
        Settle(followOn);
}

void SetOutput(FILE *out)
{
    Reporter &r = reporter();
    r.printer.SetStream(out);
    r.run.SetConsumer(out ? &r.printer : nullptr);
}
void SetConsumer(DiagnosticConsumer *consumer) { reporter().run.SetConsumer(consumer); }
DiagnosticConsumer *Consumer() { return reporter().run.Consumer(); }
const std::vector<Diagnostic> &RunMessages() { return reporter().run.All(); }
int ErrorCount() { return reporter().run.Errors(); }
int WarningCount() { return reporter().run.Warnings(); }
int TotalErrorCount() { return reporter().totalErrors; }

}  // namespace lynerr

using lynerr::Report;

void ErrInstall(char *fileName)
{
    auto &r = lynerr::reporter();
    r.runFile = fileName ? fileName : "";
    r.run.Clear();
    r.provisional.clear();  // what a run cut short held back
}

// A message without a source position. The only argument any caller passes
// is a number, shown when nonzero.
void printMessage(unsigned long code, unsigned long arg, ...)
{
    std::string insert = arg ? std::to_string(arg) : std::string();
    Report(static_cast<uint32_t>(code), "", 0, 0, insert.empty() ? nullptr : insert.c_str());
}

void Qe2Error(uint32_t code, const char *file, int line, const char *text, int column)
{
    Report(code, file, line, column, text);
}

void Qe2Warning(uint32_t code, const char *file, int line, const char *text, int column)
{
    Report(code, file, line, column, text);
}

void Qe2Va1Error(uint32_t code, const char *file, int line, int column, const char *insert)
{
    Report(code, file, line, column, insert);
}

void Qe2Va1Warning(uint32_t code, const char *file, int line, int column, const char *insert)
{
    Report(code, file, line, column, insert);
}

void Qe2Note(const char *file, int line, int column, const char *text)
{
    if (!text)
        return;
    lynerr::reporter().run.AddNote({0, lynerr::Severity::Note, lynerr::FileOf(file), line, column, text});
}
