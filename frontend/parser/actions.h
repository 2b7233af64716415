// Semantic actions, dispatched by rule number.
//
// An action receives $$ and the right-hand side: rhs[k] is $k, for k from 1
// to the rule's length. $$ is the stack slot of $1 itself (so it starts as
// $1): an action reads what it needs of $1 before it writes $$, and what
// it writes into rhs[1] is part of $$.
#pragma once

#include <cstddef>
#include <span>

#include "lyngraph.h"
#include "parse_tables.h"

using RuleAction = void (*)(LData &yyval, LData *rhs);

struct RuleActionEntry {
    int rule;
    RuleAction action;
};

// The action groups, one file each.
enum class ActionGroup : unsigned char { Module, Statement, Expression, Operand, Class, Member };
constexpr int kActionGroupCount = static_cast<int>(ActionGroup::Member) + 1;
std::span<const RuleActionEntry> ModuleActions();
std::span<const RuleActionEntry> StatementActions();
std::span<const RuleActionEntry> ExpressionActions();
std::span<const RuleActionEntry> OperandActions();
std::span<const RuleActionEntry> ClassActions();
std::span<const RuleActionEntry> MemberActions();

// The rules whose actions each group holds, in rule order: every rule of
// the grammar in exactly one range.
struct ActionGroupRange {
    int first;
    int last;
    ActionGroup group;
};
inline constexpr ActionGroupRange kActionGroupRanges[] = {
    {0, 62, ActionGroup::Module},       {63, 64, ActionGroup::Statement},   {65, 71, ActionGroup::Module},
    {72, 85, ActionGroup::Statement},   {86, 87, ActionGroup::Module},      {88, 131, ActionGroup::Statement},
    {132, 209, ActionGroup::Expression}, {210, 288, ActionGroup::Operand},  {289, 291, ActionGroup::Class},
    {292, 297, ActionGroup::Operand},   {298, 304, ActionGroup::Member},    {305, 317, ActionGroup::Class},
    {318, 324, ActionGroup::Member},    {325, 325, ActionGroup::Class},     {326, 329, ActionGroup::Member},
    {330, 336, ActionGroup::Class},     {337, 358, ActionGroup::Member},    {359, 380, ActionGroup::Class},
    {381, 385, ActionGroup::Member},
};

constexpr int kRuleTableSize = YYNRULES;

constexpr bool ActionGroupRangesCoverTheGrammar()
{
    int next = 0;
    for (const ActionGroupRange &r : kActionGroupRanges) {
        if (r.first != next || r.last < r.first)
            return false;
        next = r.last + 1;
    }
    return next == kRuleTableSize;
}
static_assert(ActionGroupRangesCoverTheGrammar(),
              "kActionGroupRanges must list every rule of the grammar once, in order");

// The group of a rule of the grammar.
constexpr ActionGroup ActionGroupOf(int rule)
{
    for (const ActionGroupRange &r : kActionGroupRanges)
        if (rule <= r.last)
            return r.group;
    return ActionGroup::Member;  // past the last rule: callers test the range first
}

// Whether a group's entries name rules of that group only, in ascending
// order. Each group file checks its table with static_assert, so an entry
// for a rule outside the grammar, or a rule listed twice, fails the build:
// within a group the order rules out a repeat, and no rule is in two groups.
template <size_t N>
constexpr bool ActionEntriesValid(const RuleActionEntry (&entries)[N], ActionGroup group)
{
    int previous = -1;
    for (const RuleActionEntry &e : entries) {
        if (e.rule <= previous || e.rule >= kRuleTableSize || ActionGroupOf(e.rule) != group)
            return false;
        previous = e.rule;
    }
    return true;
}

// A group's entries, in ascending rule order. The engine copies them into
// its own table at its first parse: no table is built before main.
std::span<const RuleActionEntry> ActionGroupEntries(ActionGroup group);
// The action of a rule, or null for the default ($$ = $1) and for a number
// that is no rule.
RuleAction ActionOf(int rule);
