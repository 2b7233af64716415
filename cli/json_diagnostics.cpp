/*
 * Turns a diagnostic into one line of JSON and writes it to a stream. JsonRenderer::Report gets
 * the line from JsonDiagnosticLine, which calls AppendPosition for the message and again for each
 * note, so both give their place in the same form.
 */
#include "json_diagnostics.h"

#include "json_text.h"
#include "message_catalog.h"
#include "sarif.h"

namespace cli {
namespace {

// Writes members without a comma before the first, so it must come directly after an opening
// brace.
void AppendPosition(std::string &out, const lynerr::Diagnostic &d)
{
    out += "\"file\":" + JsonFileName(d.file);
    if (!IsUtf8(d.file))
        out += ",\"fileUri\":" + JsonString(FileUri(d.file));
    out += ",\"line\":" + std::to_string(d.line);
    if (d.column > 0)
        out += ",\"column\":" + std::to_string(d.column);
}

}  // namespace

std::string JsonDiagnosticLine(const lynerr::Diagnostic &d)
{
    std::string out = "{";
    AppendPosition(out, d);
    out += ",\"severity\":\"";
    out += lynerr::SeverityName(d.severity);
    out += '"';
    if (d.code) {
        out += ",\"code\":" + JsonString(CodeName(d.code, d.severity));
        out += ",\"number\":" + std::to_string(d.code);
    }
    out += ",\"text\":" + JsonString(d.text);
    out += ",\"notes\":[";
    for (size_t i = 0; i < d.notes.size(); ++i) {
        out += i ? ",{" : "{";
        // Only a note's position and text are written, not its severity, code or own notes.
        AppendPosition(out, d.notes[i]);
        out += ",\"text\":" + JsonString(d.notes[i].text) + "}";
    }
    out += "]";
    if (d.followOn)
        out += ",\"followOn\":true";
    out += "}\n";
    return out;
}

void JsonRenderer::Report(const lynerr::Diagnostic &d)
{
    std::string line = JsonDiagnosticLine(d);
    std::fwrite(line.data(), 1, line.size(), out_);
}

}  // namespace cli
