#include "parser/expected_tokens.h"

#include <algorithm>
#include <cstring>

#include "parser/engine_tables.h"
#include "parser/parse_lookup.h"
#include "parser/parse_simulation.h"
#include "parser/token_spelling.h"

namespace {

// Whether the stack takes token: the top state shifts it, or reduces for
// it and the states the reductions lead to shift it in the end.
bool Takes(const ParseStackView &stack, int token)
{
    const int state = stack.states[stack.top];
    if (ParseShiftTarget(state, token) >= 0)
        return true;
    // Most tokens have no action at all in the state where an error was
    // found: only its exception list, or a default rule, names a reduction.
    const int rule = yydef[state] == kParseExceptionList ? engine_tables::ExceptionAction(state, token) : yydef[state];
    if (rule == kParseError)
        return false;
    return SimulatedParse(stack, stack.top).Feed(token) != SimulatedParse::Step::Rejected;
}

}  // namespace

std::vector<const char *> ExpectedSpellings(const ParseStackView &stack, size_t most)
{
    std::vector<const char *> spellings;
    if (stack.top < 0)
        return spellings;
    for (int token = 0; token <= YYMAXTOKEN && spellings.size() <= most; ++token) {
        if (token == kParseErrorToken || !Takes(stack, token))
            continue;
        const char *spelling = TokenSpelling(token);
        if (!spelling)
            continue;
        auto same = [spelling](const char *s) { return std::strcmp(s, spelling) == 0; };
        if (std::none_of(spellings.begin(), spellings.end(), same))
            spellings.push_back(spelling);
    }
    return spellings;
}

std::string ExpectedNote(const ParseStackView &stack)
{
    const std::vector<const char *> spellings = ExpectedSpellings(stack);
    if (spellings.empty() || spellings.size() > kMostExpectedSpellings)
        return "";
    std::string note = spellings.size() == 1 ? "expected " : "expected one of ";
    for (size_t i = 0; i < spellings.size(); ++i) {
        if (i)
            note += ", ";
        note += spellings[i];
    }
    return note;
}
