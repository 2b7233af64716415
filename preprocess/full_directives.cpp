// The directives only the full preprocessor carries out: #if and #elif
// (with #ifdef, #ifndef, #else and #endif of directives.cpp on the same
// stack of conditionals), and #error, #warning and #stdout.
#include <string>
#include <string_view>

#include "if_expression.h"
#include "pp_codes.h"
#include "preprocessor.h"

namespace pp {
namespace {

// The rest of a directive's line after its name, without the blanks around.
std::string RestOf(TokenReader &args)
{
    const std::string_view rest = args.Text().substr(args.SkipBlanks());
    const size_t last = rest.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string() : std::string(rest.substr(0, last + 1));
}

}  // namespace

// Whether the condition after the directive's name holds; what is wrong in
// it is reported, and then it does not hold.
bool Preprocessor::Condition(const Source &src, const DirectiveLine &d, TokenReader &args)
{
    const size_t from = args.SkipBlanks();
    const std::string_view text = args.Text().substr(from);
    LineText condition;
    condition.Append(std::string(text), d.line, static_cast<int>(from) + 1);
    const size_t last = text.find_last_not_of(" \t");
    const size_t end = from + (last == std::string_view::npos ? 0 : last + 1);
    const ConditionValue value = EvaluateCondition(condition, defines_, {d.line, static_cast<int>(end) + 1, false});
    for (const ConditionError &e : value.errors)
        Report(e.code, src.name, e.line, e.column, e.insert);
    return value.holds;
}

// #if CONDITION: evaluated only where the text is not skipped already.
void Preprocessor::If(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const bool active = src.Active();
    const std::string written = RestOf(args);
    const bool taken = active && Condition(src, d, args);
    src.conditionals.push_back(
        {active, taken, taken, false, d.line, d.column, written.empty() ? "#if" : "#if " + written});
}

// #elif CONDITION: taken when no part before it was and its condition
// holds, which is evaluated only then.
void Preprocessor::ElseIf(Source &src, const DirectiveLine &d, TokenReader &args)
{
    if (!MatchingConditional(src, d))
        return;
    Conditional &c = src.conditionals.back();
    if (c.elseSeen) {
        // What follows it belongs to no part that could be taken.
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "#elif after the #else of " + c.directive);
        c.active = false;
        return;
    }
    const bool taken = c.parentActive && !c.taken && Condition(src, d, args);
    c.active = taken;
    c.taken = c.taken || taken;
}

void Preprocessor::UserError(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const std::string text = RestOf(args);
    Report(PP_USER_ERROR, src.name, d.line, d.column, text.empty() ? "#error" : text);
}

void Preprocessor::UserWarning(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const std::string text = RestOf(args);
    Report(PP_USER_WARNING, src.name, d.line, d.column, text.empty() ? "#warning" : text);
}

// #stdout TEXT: a note of the file and line (no column), which the command
// shows on standard error, apart from what it writes on standard output.
void Preprocessor::UserNote(Source &src, const DirectiveLine &d, TokenReader &args)
{
    result_.diagnostics.Report({0, lynerr::Severity::Note, src.name, d.line, 0, RestOf(args)});
}

}  // namespace pp
