// The rule-number-indexed action table, assembled from the action groups.
#include <array>

#include "parser/actions.h"

namespace {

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

// Built before main runs; the groups' entries are constant data.
const std::array<RuleAction, kRuleTableSize> kTable = BuildTable();

}  // namespace

const RuleAction *const ruleActions = kTable.data();
