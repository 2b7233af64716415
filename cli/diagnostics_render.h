// Messages for people: "FILE:LINE:COL: error: TEXT [E0218]" (and
// " (follow-on)" after a follow-on message), the source line under it with a
// caret at the column, notes the same way, colour on request, and the
// closing count.
#pragma once

#include <cstdio>
#include <string>

#include "diagnostic.h"
#include "source_lines.h"

namespace cli {

struct RenderStyle {
    bool color = false;
};

std::string RenderDiagnostic(const lynerr::Diagnostic &d, SourceLines &sources, const RenderStyle &style);

// Renders each diagnostic on out as it is reported (and a late note under
// the one before it).
class TextRenderer final : public lynerr::DiagnosticConsumer {
public:
    TextRenderer(FILE *out, SourceLines &sources, RenderStyle style) : out_(out), sources_(sources), style_(style) {}
    void Report(const lynerr::Diagnostic &d) override;
    void Note(const lynerr::Diagnostic &n) override;

private:
    FILE *out_;
    SourceLines &sources_;
    RenderStyle style_;
};

// "2 errors, 1 warning generated." ("" when there is nothing to count), of
// the messages shown; with followOnLeftOut the messages left out, as
// "1 error generated (3 follow-on messages not shown; --all-messages shows
// them)."
std::string CountLine(int errors, int warnings, bool warningsAsErrors, int followOnLeftOut = 0);

// Whether --color=auto colours: standard error is a terminal, TERM is not
// "dumb" and NO_COLOR is unset or empty.
bool ColorWanted(int fd);

}  // namespace cli
