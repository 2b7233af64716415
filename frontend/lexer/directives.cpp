// #line and #pragma.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <strings.h>

#include "char_class.h"
#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/directives.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "pragma/pragma_directives.h"

namespace {

constexpr size_t kFileNameLength = sizeof(Finfo{}.name) - 1;

using lyntext::IsBlank;

// The record keeps 255 characters of a name; so does the comparison.
bool SameFile(const Finfo *f, const std::string &name)
{
    return f && strcasecmp(f->name, name.substr(0, kFileNameLength).c_str()) == 0;
}

// Where the line numbers in force began (the last #line, or the run's
// start), and whether they have had their message for passing the limit.
struct LineNumbering {
    bool directive = false;  // false: the numbering the run began with
    std::string file;        // the directive's file and its own line there
    int32_t line = 0;
    bool reported = false;   // the numbering has had its message
};
LineNumbering numbering;

void ReportLineLimit()
{
    if (numbering.reported)
        return;
    numbering.reported = true;
    // Without a directive the lines of the file itself are that many.
    Qe2Error(MSG_LINE_NUMBER_TOO_LARGE, numbering.directive ? numbering.file.c_str() : nullptr,
             numbering.directive ? numbering.line : INT32_MAX, nullptr, 0);
}

}  // namespace

void LineNumberingReset()
{
    numbering = LineNumbering{};
    run.linesPastLimit = false;
}

// A run of n line feeds took the counters past the largest number (they
// stay at it): the lines beyond it that exist are reported. The n - 1 blank
// lines are such; the line after the run is one only when another line end
// follows it, so that the line end of a last line at the limit is none.
void LineNumbersPassLimit(int32_t before, int n)
{
    if ((run.linesPastLimit && before == INT32_MAX) || before > INT32_MAX - n + 1)
        ReportLineLimit();
    run.linesPastLimit = true;
}

void LineDirective(const char *text, size_t n)
{
    size_t i = 5;  // "#line"
    while (i < n && IsBlank(text[i]))
        ++i;
    int64_t number = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = std::min<int64_t>(number * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    std::string_view directive(text, n);
    size_t open = directive.find('"', i);
    size_t close = open == std::string_view::npos ? open : directive.find('"', open + 1);
    if (close == std::string_view::npos)
        return;  // the rule's pattern has both quotes
    std::string name(text + open + 1, close - open - 1);

    // The new numbering starts at the directive, where its messages stand.
    LineNumberingReset();
    numbering.directive = true;
    numbering.file = MessageFileName();
    numbering.line = run.currentLine;
    if (number > INT32_MAX) {
        ReportLineLimit();
        number = INT32_MAX;
    }

    const Finfo *old = run.finfo;
    // Stops at the limit as the line counters do.
    int32_t streamLine = !SameFile(old, name) ? 1 : old->streamLine == INT32_MAX ? INT32_MAX : old->streamLine + 1;
    Finfo *f = FinfoReplace(name.c_str());
    f->line = static_cast<int32_t>(number);
    f->streamLine = streamLine;
    SetCurrentFileName(name.c_str());
    run.currentLine = static_cast<int32_t>(number);
    if (FinfoIsSpare())
        OutOfMemoryAtLine("the file record of #line", run.currentLine);
}

void PragmaLine(char *text, int column)
{
    const Finfo *f = run.finfo;
    int32_t streamLine = f ? f->streamLine : 0;
    PRAGMAVECTOR *pragmas = run.currentGraph ? run.currentGraph->pragmas : nullptr;
    if (PragmaDirective(pragmas, text, static_cast<unsigned long>(static_cast<uint32_t>(streamLine))))
        return;
    // A valid directive fails only when its code cannot be recorded.
    if (PragmaDirectiveIsValid(text))
        OutOfMemoryAtLine("the pragma vector; the directive is not recorded", streamLine);
    else
        Qe2Error(MSG_BAD_PRAGMA, f ? f->name : nullptr, streamLine, text, column);
}
