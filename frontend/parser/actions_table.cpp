// The rule-number-indexed action table, assembled from the action groups.
#include <array>

#include "parser/actions.h"

namespace {

constexpr int kRuleTableSize = 386;

std::array<RuleAction, kRuleTableSize> BuildTable()
{
    std::array<RuleAction, kRuleTableSize> table{};
    for (auto group : {ModuleActions(), StatementActions(), ExpressionActions(), OperandActions(),
                       ClassActions(), MemberActions()})
        for (const RuleActionEntry &e : group)
            if (e.rule >= 0 && e.rule < kRuleTableSize)
                table[e.rule] = e.action;
    return table;
}

}  // namespace

RuleAction ActionOf(int rule)
{
    static const std::array<RuleAction, kRuleTableSize> table = BuildTable();
    return rule >= 0 && rule < kRuleTableSize ? table[rule] : nullptr;
}
