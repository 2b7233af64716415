// Member actions. Until they are written every rule keeps the default ($$ = $1).
#include "parser/actions.h"

std::span<const RuleActionEntry> MemberActions() { return {}; }
