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

}  // namespace

void LineDirective(const char *text, size_t n)
{
    size_t i = 5;  // "#line"
    while (i < n && IsBlank(text[i]))
        ++i;
    int64_t number = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        number = std::min<int64_t>(number * 10 + (text[i] - '0'), INT32_MAX);
    std::string_view directive(text, n);
    size_t open = directive.find('"', i);
    size_t close = open == std::string_view::npos ? open : directive.find('"', open + 1);
    if (close == std::string_view::npos)
        return;  // the rule's pattern has both quotes
    std::string name(text + open + 1, close - open - 1);

    const Finfo *old = run.finfo;
    // Wraps like the 32-bit counter it is instead of overflowing.
    int32_t streamLine = SameFile(old, name) ? static_cast<int32_t>(static_cast<uint32_t>(old->streamLine) + 1u) : 1;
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
