#include "parser/parse_simulation.h"

#include <algorithm>

#include "parser/engine_tables.h"
#include "parser/parse_lookup.h"

namespace {

// More steps than any token needs on a stack of the engine's depth: a
// bound, so that no table can make a simulation run on.
constexpr int kMostSteps = 8192;

// What state does with token when it does not shift it, as the engine
// decides it: its default rule, or its exception list's answer.
int ActionOf(int state, int token)
{
    const int rule = yydef[state];
    return rule == kParseExceptionList ? engine_tables::ExceptionAction(state, token) : rule;
}

}  // namespace

SimulatedParse::SimulatedParse(const ParseStackView &stack, int top)
    : states_(stack.states), start_(top), floor_(top)
{
}

bool SimulatedParse::Pop(int n)
{
    const int fromPushed = std::min(n, static_cast<int>(pushed_.size()));
    pushed_.resize(pushed_.size() - static_cast<size_t>(fromPushed));
    floor_ -= n - fromPushed;
    return floor_ >= 0;
}

SimulatedParse::Step SimulatedParse::Feed(int token)
{
    for (int step = 0; step < kMostSteps; ++step) {
        const int state = State();
        if (const int target = ParseShiftTarget(state, token); target >= 0) {
            pushed_.push_back(target);
            return Step::Shifted;
        }
        const int rule = ActionOf(state, token);
        if (rule == kParseAccept)
            return Step::Accepted;
        if (rule <= 0 || rule >= kParseRuleCount || !Pop(ParseRuleLength(rule)))
            return Step::Rejected;
        if (floor_ == start_)
            reducedAbove_.push_back(rule);
        pushed_.push_back(ParseGoto(State(), ParseRuleLhs(rule)));
    }
    return Step::Rejected;
}

bool SimulatedParse::ReducedAbove(int rule) const
{
    return std::find(reducedAbove_.begin(), reducedAbove_.end(), rule) != reducedAbove_.end();
}
