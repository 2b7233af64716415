// Messages for people: "FILE:LINE:COL: error: TEXT [E0218]", the source line
// under it with a caret at the column, notes the same way, colour on
// request, and the closing count.
#pragma once

#include <string>

#include "diagnostic.h"
#include "source_lines.h"

namespace cli {

struct RenderStyle {
    bool color = false;
};

std::string RenderDiagnostic(const Diagnostic &d, SourceLines &sources, const RenderStyle &style);

// "2 errors, 1 warning generated." ("" when there is nothing to count).
std::string CountLine(int errors, int warnings, bool warningsAsErrors);

// Whether --color=auto colours: standard error is a terminal, TERM is not
// "dumb" and NO_COLOR is unset or empty.
bool ColorWanted(int fd);

}  // namespace cli
