// Reporting: format each message, print it, keep it for the run, count it.
#include <cstdarg>
#include <cstring>
#include <string>

#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace lynerr {
namespace {

struct Reporter {
    FILE *out = stderr;
    std::string runFile;          // the file given to ErrInstall
    std::vector<Message> messages;
    int errors = 0;
    int warnings = 0;
    int totalErrors = 0;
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
// end's current file record (a #line directive replaces it), else the
// file of ErrInstall.
std::string FileOf(const char *file)
{
    if (file)
        return file;
    if (const Finfo *f = GetFinfo())
        return f->name;
    return reporter().runFile;
}

void Report(uint32_t code, const char *file, int line, int column, const char *insert)
{
    Reporter &r = reporter();
    Message m{code, SeverityOf(code), FileOf(file), line, column, TextOf(code, insert)};
    if (m.severity == Severity::Error) {
        ++r.errors;
        ++r.totalErrors;
    } else {
        ++r.warnings;
    }
    if (r.out) {
        std::string line = Format(m);
        std::fprintf(r.out, "%s\n", line.c_str());
        std::fflush(r.out);
    }
    r.messages.push_back(std::move(m));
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

std::string FormatNote(const Note &n)
{
    std::string line = Where(n.file, n.line, n.column);
    line += ": note: ";
    line += n.text;
    return line;
}

std::string Format(const Message &m)
{
    char number[16];
    std::snprintf(number, sizeof number, "%c%04u", m.severity == Severity::Error ? 'E' : 'W',
                  static_cast<unsigned>(m.code & 0xFFFFu));
    std::string where = Where(m.file, m.line, m.column);
    return where + ": " + (m.severity == Severity::Error ? "error" : "warning") + ": " + m.text +
           " [" + number + "]";
}

void SetOutput(FILE *out) { reporter().out = out; }
FILE *Output() { return reporter().out; }
const std::vector<Message> &RunMessages() { return reporter().messages; }
int ErrorCount() { return reporter().errors; }
int WarningCount() { return reporter().warnings; }
int TotalErrorCount() { return reporter().totalErrors; }

}  // namespace lynerr

using lynerr::Report;

void ErrInstall(char *fileName)
{
    auto &r = lynerr::reporter();
    r.runFile = fileName ? fileName : "";
    r.messages.clear();
    r.errors = 0;
    r.warnings = 0;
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
    auto &r = lynerr::reporter();
    if (r.messages.empty() || !text)
        return;
    lynerr::Note n{lynerr::FileOf(file), line, column, text};
    if (r.out) {
        std::string printed = lynerr::FormatNote(n);
        std::fprintf(r.out, "%s\n", printed.c_str());
        std::fflush(r.out);
    }
    r.messages.back().notes.push_back(std::move(n));
}
