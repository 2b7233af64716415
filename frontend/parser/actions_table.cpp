// The action of a rule, from the group that holds it.
#include <algorithm>
#include <iterator>

#include "parser/actions.h"

// Finds a rule's action in two steps: its range gives the group, then a binary search runs over
// that group's ascending entries. Group values index the array of accessors directly.
std::span<const RuleActionEntry> ActionGroupEntries(ActionGroup group)
{
    using Entries = std::span<const RuleActionEntry> (*)();
    // In the order of ActionGroup.
    static constexpr Entries kGroups[] = {ModuleActions,  StatementActions, ExpressionActions,
                                          OperandActions, ClassActions,     MemberActions};
    static_assert(std::size(kGroups) == kActionGroupCount);
    return kGroups[static_cast<int>(group)]();
}

RuleAction ActionOf(int rule)
{
    if (rule < 0 || rule >= kRuleTableSize)
        return nullptr;
    const std::span<const RuleActionEntry> entries = ActionGroupEntries(ActionGroupOf(rule));
    auto e = std::lower_bound(entries.begin(), entries.end(), rule,
                              [](const RuleActionEntry &entry, int r) { return entry.rule < r; });
    // The search may stop at a later rule: 306 has no entry and lands on 307, so the numbers must
    // match.
    return e != entries.end() && e->rule == rule ? e->action : nullptr;
}
