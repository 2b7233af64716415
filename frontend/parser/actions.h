// Semantic actions, dispatched by rule number.
//
// An action receives $$ and the right-hand side: rhs[k] is $k, for k from 1
// to the rule's length. $$ is the stack slot of $1 itself (so it starts as
// $1): an action reads what it needs of $1 before it writes $$, and what
// it writes into rhs[1] is part of $$.
#pragma once

#include <span>

#include "lyngraph.h"

using RuleAction = void (*)(LData &yyval, LData *rhs);

struct RuleActionEntry {
    int rule;
    RuleAction action;
};

// The action groups, one file each.
std::span<const RuleActionEntry> ModuleActions();      // rules 0-62, 65-71, 86-87
std::span<const RuleActionEntry> StatementActions();   // rules 63-64, 72-131
std::span<const RuleActionEntry> ExpressionActions();  // rules 132-209
std::span<const RuleActionEntry> OperandActions();     // rules 210-288, 292-297
std::span<const RuleActionEntry> ClassActions();       // rules 289-291, 305-317, 325, 330-336, 359-380
std::span<const RuleActionEntry> MemberActions();      // rules 298-304, 318-324, 326-329, 337-358, 381-385

constexpr int kRuleTableSize = 386;
// Indexed by rule number; null for the default ($$ = $1).
extern const RuleAction *const ruleActions;

// The action of a rule, or null for the default ($$ = $1).
inline RuleAction ActionOf(int rule)
{
    return rule >= 0 && rule < kRuleTableSize ? ruleActions[rule] : nullptr;
}
