/*
 * Formats one message at a time as text: a header line, then the source line and a caret row when
 * they can be had. RenderDiagnostic picks a palette and runs AppendOne over the message and its
 * notes, and TextRenderer sends the result to its stream. The plain palette holds empty strings,
 * so coloured and plain output take the same path. CountLine and ColorWanted stand apart from this
 * and keep no state.
 */
#include "diagnostics_render.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "message_catalog.h"

namespace cli {
namespace {

// The escape sequences of the terminal's colours.
struct Palette {
    const char *bold, *error, *warning, *note, *caret, *reset;
};
constexpr Palette kColors{"\033[1m", "\033[1;31m", "\033[1;35m", "\033[1;36m", "\033[1;32m", "\033[0m"};
constexpr Palette kPlain{"", "", "", "", "", ""};

// Tabs stay tabs under the caret, so that it lines up however wide they are.
std::string CaretLine(const std::string &source, int column)
{
    // Builds column - 1 characters, so the caret lands on the column even past the end of the
    // line. For column 5 on a tab and "ab", the first loop gives a tab and two spaces, and the
    // second adds one space.
    std::string out;
    for (int i = 0; i + 1 < column && static_cast<size_t>(i) < source.size(); ++i)
        out += source[static_cast<size_t>(i)] == '\t' ? '\t' : ' ';
    for (size_t i = source.size(); static_cast<int>(i) + 1 < column; ++i)
        out += ' ';
    return out;
}

void AppendOne(std::string &out, const lynerr::Diagnostic &d, SourceLines &sources, const Palette &p)
{
    std::string where = d.file.empty() ? std::string("lynrir") : d.file;
    if (d.line > 0) {
        where += ':';
        where += std::to_string(d.line);
        if (d.column > 0) {
            where += ':';
            where += std::to_string(d.column);
        }
    }
    const char *color = d.severity == lynerr::Severity::Error     ? p.error
                        : d.severity == lynerr::Severity::Warning ? p.warning
                                                                  : p.note;
    out += p.bold;
    out += where;
    out += ':';
    out += p.reset;
    out += ' ';
    out += color;
    out += lynerr::SeverityName(d.severity);
    out += ':';
    out += p.reset;
    out += ' ';
    out += p.bold;
    out += d.text;
    out += p.reset;
    if (d.code) {
        out += " [";
        out += CodeName(d.code, d.severity);
        out += ']';
    }
    if (d.followOn)
        out += " (follow-on)";
    out += '\n';
    // Without a line number, or when the source line cannot be had, the message is its header
    // alone.
    const std::string *source = d.line > 0 ? sources.Line(d.file, d.line) : nullptr;
    if (!source)
        return;
    std::string number = std::to_string(d.line);
    // Numbers are right-aligned to five places: 42 gets three spaces. A six-digit number gets
    // none, and the caret row measures gutter and number together so that its bar still lines up.
    std::string gutter(number.size() < 5 ? 5 - number.size() : 0, ' ');
    out += gutter + number + " | " + *source + '\n';
    if (d.column > 0) {
        out += std::string(gutter.size() + number.size(), ' ') + " | " + CaretLine(*source, d.column);
        out += p.caret;
        out += '^';
        out += p.reset;
        out += '\n';
    }
}

}  // namespace

std::string RenderDiagnostic(const lynerr::Diagnostic &d, SourceLines &sources, const RenderStyle &style)
{
    const Palette &p = style.color ? kColors : kPlain;
    std::string out;
    AppendOne(out, d, sources, p);
    // Only one level is shown: notes attached to a note are not rendered.
    for (const lynerr::Diagnostic &n : d.notes)
        AppendOne(out, n, sources, p);
    return out;
}

void TextRenderer::Report(const lynerr::Diagnostic &d)
{
    std::string text = RenderDiagnostic(d, sources_, style_);
    std::fwrite(text.data(), 1, text.size(), out_);
}

void TextRenderer::Note(const lynerr::Diagnostic &n) { Report(n); }

std::string CountLine(int errors, int warnings, bool warningsAsErrors, int followOnLeftOut)
{
    if (errors == 0 && warnings == 0 && followOnLeftOut == 0)
        return "";
    auto counted = [](int n, const char *word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); };
    std::string out;
    // When only follow-on messages were left out, this still gives the sentence a subject: "0
    // errors generated (2 follow-on messages not shown; ...)".
    if (errors || !warnings)
        out = counted(errors, "error");
    if (warnings)
        out += (out.empty() ? "" : ", ") + counted(warnings, "warning");
    out += " generated";
    std::string remarks;
    if (warnings && warningsAsErrors)
        remarks = "warnings treated as errors";
    if (followOnLeftOut) {
        remarks += remarks.empty() ? "" : "; ";
        remarks += counted(followOnLeftOut, "follow-on message") + " not shown; --all-messages shows " +
                   (followOnLeftOut == 1 ? "it" : "them");
    }
    if (!remarks.empty())
        out += " (" + remarks + ")";
    return out + ".\n";
}

bool ColorWanted(int fd)
{
    // The environment can only turn colour off. An unset TERM does not, and the terminal test
    // decides last.
    const char *noColor = std::getenv("NO_COLOR");
    if (noColor && *noColor)
        return false;
    const char *term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0)
        return false;
    return isatty(fd) == 1;
}

}  // namespace cli
